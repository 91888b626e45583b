/*
 * Keeps the multipoint switch in the control itself and hands out the fingers TouchInput tracks as
 * a list of copies.
 */
#include "platform/ui/Touch.h"

#include "platform/base/ArrayList.h"
#include "platform/ui/TouchInput.h"

namespace Osp::Ui {

Base::result Touch::SetMultipointEnabled(const Control& control, bool enable)
{
    Control::Impl::Of(control).multipoint = enable;
    Base::SetLastResult(Base::E_SUCCESS);
    return Base::E_SUCCESS;
}

bool Touch::IsMultipointEnabled(const Control& control) const
{
    return Control::Impl::Of(control).multipoint;
}

Base::Collection::IList* Touch::GetTouchInfoListN(const Control& control) const
{
    auto* list = new Base::Collection::ArrayList();
    list->Construct(2);
    // FingersOn has already converted the positions and, without multipoint, stopped at the first
    // finger.
    for (const TouchInfo& t : TouchInput::FingersOn(Control::Impl::Of(control)))
        list->Add(new TouchInfo(t));
    Base::SetLastResult(Base::E_SUCCESS);
    return list;
}

} // namespace Osp::Ui

/*
 * Turns a posted height into a rounded percentage of a fixed source height and redraws the label,
 * freeing the list afterwards.
 */
#include "widgets/LuPercentOfOrgLabel.h"

#include "platform/base/Integer.h"

#include <climits>
#include <cmath>

LuPercentOfOrgLabel::LuPercentOfOrgLabel(int orgHeight) : mOrgHeight(orgHeight) {}

Osp::Base::result LuPercentOfOrgLabel::Construct(const Osp::Graphics::Rectangle& bounds,
                                                 const Osp::Base::String& text)
{
    return Label::Construct(bounds, text);
}

void LuPercentOfOrgLabel::OnUserEventReceivedN(Osp::Base::Runtime::RequestId,
                                               Osp::Base::Collection::IList* list)
{
    if (!list) return;
    // A first element of another kind gives null and so no percentage. A height of 101 against 300
    // gives 33.67, plus 0.5 is 34.17, cut to 34.
    const auto* height =
        list->GetCount() > 0 ? dynamic_cast<const Osp::Base::Integer*>(list->GetAt(0)) : nullptr;
    // Rounded half up; a percentage beyond an int (or of no height) has no text.
    const double percent = height && mOrgHeight > 0
                               ? std::trunc(height->ToInt() * 100.0 / mOrgHeight + 0.5)
                               : std::nan("");
    // NaN fails both comparisons, so the old text stays. The bounds must be tested before the
    // cast, which is undefined for a double outside int.
    if (percent >= INT_MIN && percent <= INT_MAX) {
        Osp::Base::String text = Osp::Base::Integer::ToString(static_cast<int>(percent));
        text.Append(u'%');
        SetText(text);
        if (Draw() == Osp::Base::E_SUCCESS) Show();
    }
    list->RemoveAll(true);
    delete list;
}

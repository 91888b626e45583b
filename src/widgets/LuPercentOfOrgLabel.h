// The scale dialog's percent label: a height from the event's list shown as the nearest whole
// percentage of the source picture's height, followed by "%".
//
// Threads: main thread only.
#pragma once

#include "platform/ui/controls/Label.h"

class LuPercentOfOrgLabel : public Osp::Ui::Controls::Label
{
public:
    explicit LuPercentOfOrgLabel(int orgHeight);

    Osp::Base::result Construct(const Osp::Graphics::Rectangle& bounds,
                                const Osp::Base::String& text);

    // Any id. The first element, an Integer, sets the text; the list is deleted in every
    // case. A source height that is not positive leaves the text as it is.
    void OnUserEventReceivedN(Osp::Base::Runtime::RequestId requestId,
                              Osp::Base::Collection::IList* list) override;

private:
    double mOrgHeight;
};

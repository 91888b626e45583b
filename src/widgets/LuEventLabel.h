// A label that shows the number a user event carries: the first element of the event's list
// in its text form (an Integer's decimal value, a String as it stands). Every event is
// treated alike, whatever its id; the label deletes the list and its elements.
//
// Threads: main thread only.
#pragma once

#include "platform/ui/controls/Label.h"

class LuEventLabel : public Osp::Ui::Controls::Label
{
public:
    LuEventLabel() = default;

    Osp::Base::result Construct(const Osp::Graphics::Rectangle& bounds,
                                const Osp::Base::String& text);

    // A null list changes nothing; an empty one, or one whose first element is null or has no
    // text form, is only deleted.
    void OnUserEventReceivedN(Osp::Base::Runtime::RequestId requestId,
                              Osp::Base::Collection::IList* list) override;
};

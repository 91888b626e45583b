// Listeners that write down what they hear, for the screen's tests.
#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/Touch.h"

#include <memory>
#include <utility>
#include <vector>

// Collects what controls report to their listeners, so that a test can act first and compare the
// whole sequence afterwards. Actions are kept as two parallel lists, ids and sources, where equal
// positions belong to the same event. Touches pass through one helper that also asks how many
// fingers are on the control during the callback, since that number cannot be recovered later. The
// entries grow until a test clears them between its steps.
struct ActionRecorder : Osp::Ui::IActionEventListener
{
    void OnActionPerformed(const Osp::Ui::Control& source, int actionId) override
    {
        ids.push_back(actionId);
        sources.push_back(&source);
    }
    std::vector<int> ids;
    std::vector<const Osp::Ui::Control*> sources;
};

// Each touch as (status, position) with the number of fingers on the control at that moment.
struct TouchRecorder : Osp::Ui::ITouchEventListener
{
    struct Entry
    {
        Osp::Ui::TouchStatus status;
        Osp::Graphics::Point at;
        int fingers;
    };
    void add(const Osp::Ui::Control& c, Osp::Ui::TouchStatus s, const Osp::Graphics::Point& p)
    {
        std::unique_ptr<Osp::Base::Collection::IList> list(Osp::Ui::Touch().GetTouchInfoListN(c));
        entries.push_back({s, p, list->GetCount()});
        // The list came from an N method and is the caller's: this frees its elements, and the
        // unique_ptr then frees the list.
        list->RemoveAll(true);
    }
    using P = Osp::Graphics::Point;
    using I = Osp::Ui::TouchEventInfo;
    using C = Osp::Ui::Control;
    void OnTouchPressed(const C& c, const P& p, const I&) override
    {
        add(c, Osp::Ui::TOUCH_PRESSED, p);
    }
    void OnTouchLongPressed(const C& c, const P& p, const I&) override
    {
        add(c, Osp::Ui::TOUCH_LONG_PRESSED, p);
    }
    void OnTouchReleased(const C& c, const P& p, const I&) override
    {
        add(c, Osp::Ui::TOUCH_RELEASED, p);
    }
    void OnTouchMoved(const C& c, const P& p, const I&) override
    {
        add(c, Osp::Ui::TOUCH_MOVED, p);
    }
    void OnTouchDoublePressed(const C& c, const P& p, const I&) override
    {
        add(c, Osp::Ui::TOUCH_DOUBLE_PRESSED, p);
    }
    // Focus changes are left out, so they do not disturb the counts of entries.
    void OnTouchFocusIn(const C&, const P&, const I&) override {}
    void OnTouchFocusOut(const C&, const P&, const I&) override {}

    int count(Osp::Ui::TouchStatus s) const
    {
        int n = 0;
        for (const Entry& e : entries) n += e.status == s;
        return n;
    }
    // Gives 0 when nothing was recorded, which a test can tell from one finger.
    int maxFingers() const
    {
        int n = 0;
        for (const Entry& e : entries) n = std::max(n, e.fingers);
        return n;
    }
    std::vector<Entry> entries;
};

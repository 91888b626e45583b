/*
 * Holds the program's keys in two lists for the whole process. Set turns each key text into a Qt
 * key code and modifier bits once, so Find compares only numbers and the form's name; in both
 * searches the first match wins. A pointer from Find lasts only until the next Set.
 */
#include "platform/desktop/KeyMap.h"

#include <QKeySequence>

#include <cassert>

namespace Osp::Desktop {

namespace {

// The modifiers that tell keys apart; Shift is left out (see the header), and so is the keypad.
constexpr unsigned COUNTED = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

struct Entry
{
    KeyMap::Action action;
    int key;
    unsigned modifiers;
};

std::vector<Entry> entries;
std::vector<KeyMap::Hold> holdEntries;

} // namespace

void KeyMap::Set(std::vector<Action> actions, std::vector<Hold> holds)
{
    entries.clear();
    for (const Action& a : actions) {
        const QKeySequence sequence(QString::fromLatin1(a.keys), QKeySequence::PortableText);
        assert(sequence.count() == 1 && "one key per action");
        const QKeyCombination c = sequence[0];
        // "Ctrl+S" is stored as Key_S with the Control bit; "Ctrl+Shift+S" would give the same
        // entry.
        entries.push_back({a, int(c.key()), unsigned(c.keyboardModifiers()) & COUNTED});
    }
    holdEntries = std::move(holds);
}

const KeyMap::Action* KeyMap::Find(int key, unsigned modifiers, const Base::String& form)
{
    for (const Entry& e : entries)
        if (e.key == key && e.modifiers == (modifiers & COUNTED) && e.action.form == form)
            return &e.action;
    return nullptr;
}

KeyMap::HoldHandler KeyMap::FindHold(const Base::String& form)
{
    for (const Hold& h : holdEntries)
        if (h.form == form) return h.handler;
    return nullptr;
}

} // namespace Osp::Desktop

// The edit record in the registry: eleven keys, written and read in one order.
#include "pipeline/LuStdSettings.h"
#include "pipeline/SettingsStore.h"

#include "platform/base/Integer.h"

namespace LuFunctions {

using Osp::App::AppRegistry;
using Osp::Base::Integer;
using Osp::Base::String;
using Osp::Base::Collection::QueueT;
using Osp::Graphics::Rectangle;

// The header declares these keys extern, so they have external linkage, and intField and boolField
// take their addresses as template arguments. The path and list keys also serve as stored values
// that mean "empty".
const String STR_APPREGSTDSETTINGSPATH = "funSTDSETPATH";
const String STR_APPREGSTDSETTINGSPIXFORMAT = "funSTDSETPIXF";
const String STR_APPREGSTDSETTINGSWHITEBAL = "funSTDSETWHBA";
const String STR_APPREGSTDSETTINGSAUTO = "funSTDSETAUTO";
const String STR_APPREGSTDSETTINGSBRIGHTNESS = "funSTDSETBRIG";
const String STR_APPREGSTDSETTINGSGAMMA = "funSTDSETGAMM";
const String STR_APPREGSTDSETTINGSCONTRAST = "funSTDSETCONT";
const String STR_APPREGSTDSETTINGSSATURATION = "funSTDSETSATU";
const String STR_APPREGSTDSETTINGSNEGATIVE = "funSTDSETNEGA";
const String STR_APPREGSTDSETTINGSFLIPROTA = "funSTDSETFLRO";
const String STR_APPREGSTDSETTINGSIRREVERS = "funSTDSETIRRV";

namespace {

// An empty text would be indistinguishable from a missing value in some stores, so an empty
// path or list is written as its own key.
String orKey(const String& text, const String& key)
{
    // The loaders undo this by comparing the stored text with the key, so the writer and the
    // loader of a field must use the same key.
    return text.IsEmpty() ? key : text;
}

// A write and a load for one part of the record. Both are plain function pointers, so the lambdas
// that fill them cannot capture anything; false from either one ends the loop that called it.
struct Field
{
    bool (*write)(const LuStdSettings&, AppRegistry&);
    bool (*load)(LuStdSettings&, const AppRegistry&);
};

// The member and its key are template arguments rather than function parameters: the lambdas can
// then use them without a capture and still convert to the function pointers in Field.
template <int LuStdSettings::*member, const String* key> Field intField()
{
    return {[](const LuStdSettings& s, AppRegistry& r) {
                return settingsWrite<int>(*key, s.*member, r);
            },
            [](LuStdSettings& s, const AppRegistry& r) {
                return settingsLoad<int>(*key, s.*member, r);
            }};
}

// The calls inside name no template argument, so overload resolution picks the plain bool
// functions of the settings store, which keep a bool as 0 or 1. Writing settingsWrite<bool> would
// select the primary template, which has no definition for bool there.
template <bool LuStdSettings::*member, const String* key> Field boolField()
{
    return {
        [](const LuStdSettings& s, AppRegistry& r) { return settingsWrite(*key, s.*member, r); },
        [](LuStdSettings& s, const AppRegistry& r) { return settingsLoad(*key, s.*member, r); }};
}

const Field pathField = {[](const LuStdSettings& s, AppRegistry& r) {
                             return settingsWrite<String>(STR_APPREGSTDSETTINGSPATH,
                                                          orKey(s.mPath, STR_APPREGSTDSETTINGSPATH),
                                                          r);
                         },
                         [](LuStdSettings& s, const AppRegistry& r) {
                             // Loaded into a local first, so a failed load leaves mPath alone and
                             // the marker is never seen outside this function.
                             String text;
                             if (!settingsLoad<String>(STR_APPREGSTDSETTINGSPATH, text, r))
                                 return false;
                             s.mPath = text == STR_APPREGSTDSETTINGSPATH ? String() : text;
                             return true;
                         }};

// Stored as a bool: true for ARGB8888 (2), false for RGB565 (1).
const Field pixelFormatField = {[](const LuStdSettings& s, AppRegistry& r) {
                                    // Refused before this key is touched. The path comes earlier
                                    // in the table and has been set by then; the nine later keys
                                    // are not reached.
                                    if (s.mPixelFormat != 1 && s.mPixelFormat != 2) return false;
                                    const bool high = s.mPixelFormat == 2;
                                    return settingsWrite(STR_APPREGSTDSETTINGSPIXFORMAT, high, r);
                                },
                                [](LuStdSettings& s, const AppRegistry& r) {
                                    bool high = true;
                                    const bool ok =
                                        settingsLoad(STR_APPREGSTDSETTINGSPIXFORMAT, high, r);
                                    s.mPixelFormat = high ? 2 : 1;
                                    return ok;
                                }};

const Field flipRotateField = {
    [](const LuStdSettings& s, AppRegistry& r) {
        const int state = s.mFlipRotate;
        return settingsWrite<int>(STR_APPREGSTDSETTINGSFLIPROTA, state, r);
    },
    [](LuStdSettings& s, const AppRegistry& r) {
        int state = s.mFlipRotate;
        if (!settingsLoad<int>(STR_APPREGSTDSETTINGSFLIPROTA, state, r)) return false;
        // Keeps the low byte, the width of the enum's underlying type: 261 becomes 5. This does
        // not check for the eight valid states; a stored -1 becomes 255, which is none of them.
        s.mFlipRotate = static_cast<LuStdSettings::LuRotateFlip>(state & 0xFF);
        return true;
    }};

const Field listField = {[](const LuStdSettings& s, AppRegistry& r) {
                             return settingsWrite<String>(STR_APPREGSTDSETTINGSIRREVERS,
                                                          nonReversibleToText(s.mNonReversible), r);
                         },
                         [](LuStdSettings& s, const AppRegistry& r) {
                             String text;
                             // The text is fetched before the list is touched, because
                             // nonReversibleFromText empties the list at once; a missing key
                             // therefore keeps the old entries.
                             if (!settingsLoad<String>(STR_APPREGSTDSETTINGSIRREVERS, text, r))
                                 return false;
                             // The parser reports no failure, so once the text is fetched this
                             // field counts as loaded, even if the text yields no entries.
                             nonReversibleFromText(text, s.mNonReversible);
                             return true;
                         }};

const Field* fields()
{
    // Row order is the order of writing and reading. A row moved here changes which fields are
    // already done when a run stops early.
    static const Field table[] = {
        pathField,
        pixelFormatField,
        boolField<&LuStdSettings::mWhiteBalance, &STR_APPREGSTDSETTINGSWHITEBAL>(),
        boolField<&LuStdSettings::mAuto, &STR_APPREGSTDSETTINGSAUTO>(),
        intField<&LuStdSettings::mBrightness, &STR_APPREGSTDSETTINGSBRIGHTNESS>(),
        intField<&LuStdSettings::mGamma, &STR_APPREGSTDSETTINGSGAMMA>(),
        intField<&LuStdSettings::mContrast, &STR_APPREGSTDSETTINGSCONTRAST>(),
        intField<&LuStdSettings::mSaturation, &STR_APPREGSTDSETTINGSSATURATION>(),
        boolField<&LuStdSettings::mNegative, &STR_APPREGSTDSETTINGSNEGATIVE>(),
        flipRotateField,
        listField,
    };
    return table;
}

// Must match the number of rows in fields(), since both loops below trust it: too small skips the
// last fields, too large reads past the table.
constexpr int fieldCount = 11;

} // namespace

bool settingsWrite(const LuStdSettings& settings, AppRegistry& registry)
{
    // This changes only the registry's values in memory; the file changes when the registry's Save
    // runs. Keys written before a failure keep their new values.
    for (int i = 0; i < fieldCount; ++i)
        if (!fields()[i].write(settings, registry)) return false;
    return true;
}

bool settingsLoad(LuStdSettings& settings, const AppRegistry& registry)
{
    // On a registry that has no keys yet, the path load fails first, so the call returns false
    // with the record untouched.
    for (int i = 0; i < fieldCount; ++i)
        if (!fields()[i].load(settings, registry)) return false;
    return true;
}

String nonReversibleToText(const QueueT<Rectangle>& list)
{
    if (list.IsEmpty()) return STR_APPREGSTDSETTINGSIRREVERS;
    String text;
    Rectangle r;
    // GetAt reads without removing, and its first failure marks the end of the list. A scale to
    // 640 x 480 comes out as "640,480,-1,-1;".
    for (int i = 0; list.GetAt(i, r) == Osp::Base::E_SUCCESS; ++i) {
        const int values[4] = {r.x, r.y, r.width, r.height};
        for (int k = 0; k < 4; ++k) {
            text.Append(values[k]);
            text.Append(k < 3 ? u',' : u';');
        }
    }
    return text;
}

void nonReversibleFromText(const String& text, QueueT<Rectangle>& list)
{
    list.RemoveAll();
    if (text == STR_APPREGSTDSETTINGSIRREVERS) return;
    const int n = text.GetLength();
    // Declared outside the loop so that a field that fails to parse keeps the value of the entry
    // before.
    Rectangle r;
    int* fields[4] = {&r.x, &r.y, &r.width, &r.height};
    int pos = 0;
    // One pass per group. For "0,0,-2,-2;" the separators are found at 1, 3, 6 and 9, pos becomes
    // 10, which equals n, and the loop ends with one blur entry.
    while (pos < n) {
        // Each field is at least one character long, so every search starts one further on.
        int start = pos;
        int end = -1;
        for (int k = 0; k < 4; ++k) {
            const char16_t separator = k < 3 ? u',' : u';';
            // The first test catches a start at the end of the text, as after a trailing comma. An
            // empty field is not recognised as such: in "1,,3,4;" the second field is read as
            // ",3", the third finds no comma, and the group is dropped. Groups queued earlier
            // stay.
            if (start + 1 > n || text.IndexOf(separator, start + 1, end) != Osp::Base::E_SUCCESS)
                return;
            String number;
            text.SubString(start, end - start, number);
            // The result is not checked on purpose: a field without a number leaves its part of r
            // as it was.
            Integer::Parse(number, *fields[k]);
            start = end + 1;
        }
        // Reached only when all four separators were found, so a partial group never enters the
        // list.
        list.Enqueue(r);
        pos = end + 1;
    }
}

} // namespace LuFunctions

/*
 * Reads a form description from a JSON file into plain data, without making any controls. Load
 * checks the id, finds the file and limits its size, then Parse turns the bytes into a
 * FormResource. The nested readers report a format error by throwing Invalid, which Parse catches
 * and turns into E_INVALID_DATA. The result is filled in a local object and moved out at the end,
 * so a failure leaves the caller's object as it was.
 */
#include "platform/ui/controls/FormResource.h"

#include "platform/base/QtStrings.h"
#include "platform/io/VirtualFolders.h"

#include <QFile>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <set>

namespace Osp::Ui::Controls {

using Base::result;

namespace {

// 1,048,576 bytes; a file of exactly this size is still accepted.
constexpr qint64 MAX_RESOURCE_BYTES = 1 << 20;
constexpr int MAX_IMAGE_SIDE = 2048; // resource pictures are icons and buttons
constexpr int MAX_COORDINATE = 4096;

// A failure of the format; carried out of the nested readers by value.
struct Invalid
{};

struct Named
{
    const char* name;
    int value;
};

// The word "automatic" stands for the four-direction variant; ORIENTATION_AUTOMATIC itself has no
// word in the format.
constexpr Named ORIENTATIONS[] = {
    {"portrait", ORIENTATION_PORTRAIT},
    {"landscape", ORIENTATION_LANDSCAPE},
    {"automatic", ORIENTATION_AUTOMATIC_FOUR_DIRECTION},
};
constexpr Named CLIENT_AREAS[] = {{"bars", 0}, {"screen", 1}};
constexpr Named KINDS[] = {{"button", int(FormResource::Kind::Button)},
                           {"label", int(FormResource::Kind::Label)}};
constexpr Named ALIGNMENTS[] = {
    {"left", ALIGNMENT_LEFT}, {"center", ALIGNMENT_CENTER}, {"right", ALIGNMENT_RIGHT}};

// The match is exact, including case, so "Button" is not found where the table has "button".
template <size_t N> std::optional<int> lookUp(const Named (&table)[N], const QString& text)
{
    for (const Named& n : table)
        if (text == QLatin1String(n.name)) return n.value;
    return std::nullopt;
}

// Wraps one JSON object with typed getters. They share one rule: an absent key gives the fallback
// or an empty value unless it is required, while a key that is present with a wrong type or value
// throws. A mistake in the file is thus not silently replaced by a default.
class Reader
{
public:
    explicit Reader(const QJsonObject& o) : mObject(o) {}

    bool Has(const char* key) const { return mObject.contains(QLatin1String(key)); }
    QJsonValue Value(const char* key) const { return mObject.value(QLatin1String(key)); }

    QString Text(const char* key, bool required = false) const
    {
        if (!Has(key)) return required ? fail<QString>() : QString();
        const QJsonValue v = Value(key);
        return v.isString() ? v.toString() : fail<QString>();
    }
    // The fallback is returned without a range check, so a caller can pick one outside min and max
    // to mean "not given".
    int Int(const char* key, int fallback, int min, int max) const
    {
        if (!Has(key)) return fallback;
        const QJsonValue v = Value(key);
        const double d = v.toDouble(-1e300);
        if (!v.isDouble() || d != double(int(d)) || d < min || d > max) fail<int>();
        return int(d);
    }
    template <size_t N> int Choice(const char* key, const Named (&table)[N], int fallback) const
    {
        if (!Has(key)) return fallback;
        const std::optional<int> v = lookUp(table, Text(key));
        return v ? *v : fail<int>();
    }
    std::optional<Graphics::Color> Colour(const char* key) const
    {
        if (!Has(key)) return std::nullopt;
        static const QRegularExpression hex(QStringLiteral("^#([0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})$"));
        const QString t = Text(key);
        if (!hex.match(t).hasMatch()) fail<int>();
        const std::uint32_t v = t.mid(1).toUInt(nullptr, 16);
        // Six digits get a full alpha byte, eight carry their own in front: "#FF8000" becomes
        // 0xFFFF8000, and "#80FF8000" stays 0x80FF8000.
        return Graphics::Color(t.size() == 7 ? (v | 0xFF000000u) : v);
    }
    std::optional<Graphics::Rectangle> Bounds(const char* key, bool required) const
    {
        if (!Has(key)) return required ? fail<std::optional<Graphics::Rectangle>>() : std::nullopt;
        const QJsonArray a = Value(key).toArray();
        if (!Value(key).isArray() || a.size() != 4) fail<int>();
        int v[4];
        for (int i = 0; i < 4; ++i) {
            const double d = a[i].toDouble(-1);
            if (!a[i].isDouble() || d != double(int(d)) || d < 0 || d > MAX_COORDINATE) fail<int>();
            v[i] = int(d);
        }
        // A position may be zero but a size may not: [0, 40, 480, 60] passes and [0, 40, 480, 0]
        // fails.
        if (v[2] == 0 || v[3] == 0) fail<int>();
        return Graphics::Rectangle(v[0], v[1], v[2], v[3]);
    }

    // The type parameter lets the call stand in a conditional expression or a return of any type,
    // though it never returns a value.
    template <typename T> [[noreturn]] static T fail() { throw Invalid{}; }

private:
    QJsonObject mObject;
};

// A PNG under /Res, its size checked before its pixels are read.
QImage readPicture(const QString& path)
{
    // Checked on the virtual path, before it is turned into a real one.
    if (!path.startsWith(QLatin1String("/Res/"))) Reader::fail<int>();
    std::string real;
    if (Base::IsFailed(Io::VirtualFolders::ToReal(Base::FromQString(path), real)))
        Reader::fail<int>();
    QImageReader reader(QString::fromStdString(real), "png");
    // With detection off, the "png" given above is binding, and a file in another format is not
    // decoded by its content.
    reader.setAutoDetectImageFormat(false);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > MAX_IMAGE_SIDE || size.height() > MAX_IMAGE_SIDE)
        Reader::fail<int>();
    QImage image = reader.read();
    if (image.isNull()) Reader::fail<int>();
    return image.convertToFormat(QImage::Format_ARGB32);
}

FormResource::ControlEntry readControl(const Reader& r)
{
    FormResource::ControlEntry e;
    e.kind = FormResource::Kind(r.Choice("type", KINDS, -1));
    // Without a type the line above yields Kind(-1); the entry is refused here, before that value
    // can be used as an index.
    if (!r.Has("type")) Reader::fail<int>();
    e.name = Base::FromQString(r.Text("name", true));
    if (e.name.IsEmpty()) Reader::fail<int>();
    // Dereferencing is fine because a required rectangle that is absent throws instead of coming
    // back empty.
    e.portrait = *r.Bounds("portrait", true);
    // A control without landscape bounds keeps its portrait bounds in both orientations.
    e.landscape = r.Bounds("landscape", false).value_or(e.portrait);
    e.text = Base::FromQString(r.Text("text"));
    // The fallback 0 lies outside the range 1 to 200, so it can only mean that no size was given.
    e.textSize = r.Int("textSize", 0, 1, 200);
    e.textColor = r.Colour("textColor");
    e.background = r.Colour("background");
    e.alignment = HorizontalAlignment(r.Choice("align", ALIGNMENTS, ALIGNMENT_LEFT));
    if (r.Has("image")) e.image = readPicture(r.Text("image"));
    if (r.Has("pressedImage")) e.pressedImage = readPicture(r.Text("pressedImage"));
    return e;
}

void readForm(const QJsonObject& root, FormResource& out)
{
    const Reader r(root);
    out.style = unsigned(r.Int("style", 0, 0, 0x73));
    // The range alone lets unknown bits through: 0x04 is below 0x73 but is refused by this mask.
    if (out.style & ~0x73u) Reader::fail<int>();
    out.clientCoversScreen = r.Choice("clientArea", CLIENT_AREAS, 0) == 1;
    out.orientation = Orientation(r.Choice("orientation", ORIENTATIONS, ORIENTATION_PORTRAIT));
    out.title = Base::FromQString(r.Text("title"));
    out.background = r.Colour("background");
    if (r.Has("softkeys")) {
        const QJsonArray keys = r.Value("softkeys").toArray();
        if (!r.Value("softkeys").isArray() || keys.size() > 2) Reader::fail<int>();
        for (int i = 0; i < keys.size(); ++i) {
            if (!keys[i].isObject()) Reader::fail<int>();
            const Reader k(keys[i].toObject());
            // Position decides the key: the first entry is soft key 0, the second soft key 1. With
            // fewer entries the remaining keys keep their initial values.
            out.softkeyText[i] = Base::FromQString(k.Text("text"));
            out.softkeyActionId[i] = k.Int("actionId", -1, -1, 0x7FFFFFFF);
        }
    }
    out.optionkeyActionId = r.Int("optionkeyActionId", -1, -1, 0x7FFFFFFF);
    std::set<QString> names;
    const QJsonArray controls = r.Value("controls").toArray();
    // An absent key already gives an empty array and a form without controls; only a value of
    // another type is an error.
    if (r.Has("controls") && !r.Value("controls").isArray()) Reader::fail<int>();
    for (const QJsonValue& c : controls) {
        if (!c.isObject()) Reader::fail<int>();
        out.controls.push_back(readControl(Reader(c.toObject())));
        // insert reports false for a name already seen, which makes the whole resource invalid.
        if (!names.insert(Base::ToQString(out.controls.back().name)).second) Reader::fail<int>();
    }
}

} // namespace

result FormResource::Parse(const QByteArray& json, FormResource& out)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return Base::E_INVALID_DATA;
    FormResource parsed;
    try {
        readForm(doc.object(), parsed);
    } catch (const Invalid&) {
        return Base::E_INVALID_DATA;
    }
    out = std::move(parsed);
    return Base::E_SUCCESS;
}

result FormResource::Load(const Base::String& resourceId, FormResource& out)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]+$"));
    const QString id = Base::ToQString(resourceId);
    // The id becomes part of a path, so it is checked first: "a/b" gets E_INVALID_ARG before any
    // file is looked for.
    if (!plain.match(id).hasMatch()) return Base::E_INVALID_ARG;
    std::string real;
    const result r = Io::VirtualFolders::ToReal(
        Base::FromQString(QStringLiteral("/Res/forms/%1.json").arg(id)), real);
    if (Base::IsFailed(r)) return r;
    QFile file(QString::fromStdString(real));
    if (!file.exists()) return Base::E_FILE_NOT_FOUND;
    // The size is compared before readAll, so an oversized file is not loaded into memory.
    if (!file.open(QIODevice::ReadOnly) || file.size() > MAX_RESOURCE_BYTES)
        return Base::E_INVALID_DATA;
    return Parse(file.readAll(), out);
}

} // namespace Osp::Ui::Controls

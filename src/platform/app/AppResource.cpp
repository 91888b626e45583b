#include "platform/app/AppResource.h"
#include "platform/base/QtStrings.h"
#include "platform/io/VirtualFolders.h"

#include <QFile>
#include <QHash>
#include <QString>

#include <new>

namespace Osp::App {

using Base::result;
using Base::String;

namespace {

// Language names are plain tags ("en", "pt-BR"): nothing that could leave the strings folder.
bool isLanguageTag(const QString& language)
{
    if (language.isEmpty()) return false;
    for (QChar c : language)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'-' && c != u'_') return false;
    return true;
}

// A value is plain text; only the two characters "\n" stand for a line break.
QString unescape(QStringView text)
{
    QString out = text.toString();
    out.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    return out;
}

} // namespace

struct AppResource::Impl
{
    QHash<QString, QString> strings;
};

AppResource::AppResource() = default;
AppResource::~AppResource() = default;

result AppResource::Construct(const String& language)
{
    if (mImpl) return Base::E_INVALID_STATE;
    const QString tag = Base::ToQString(language);
    if (!isLanguageTag(tag)) return Base::E_INVALID_ARG;
    std::string real;
    const result mapped =
        Io::VirtualFolders::ToReal(Base::FromQString("/Res/strings/" + tag + ".txt"), real);
    if (Base::IsFailed(mapped)) return mapped;
    QFile file(QString::fromStdString(real));
    if (!file.exists()) return Base::E_FILE_NOT_FOUND;
    if (!file.open(QIODevice::ReadOnly)) return Base::E_IO;
    return ConstructFromText(file.readAll().toStdString());
}

result AppResource::ConstructFromText(const std::string& utf8)
{
    if (mImpl) return Base::E_INVALID_STATE;
    std::unique_ptr<Impl> impl(new (std::nothrow) Impl);
    if (!impl) return Base::E_OUT_OF_MEMORY;
    // Lines "KEY=text"; a line without "=" (a blank line, a comment) holds no string, and a
    // later line for the same key replaces the earlier one.
    const QString content = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    for (QStringView line : QStringView(content).split(u'\n')) {
        if (line.endsWith(u'\r')) line.chop(1);
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0) continue;
        impl->strings.insert(line.left(eq).toString(), unescape(line.mid(eq + 1)));
    }
    mImpl = std::move(impl);
    return Base::E_SUCCESS;
}

result AppResource::GetString(const String& key, String& out) const
{
    out.Clear();
    if (!mImpl) return Base::E_INVALID_STATE;
    auto it = mImpl->strings.constFind(Base::ToQString(key));
    if (it == mImpl->strings.constEnd()) return Base::E_OBJ_NOT_FOUND;
    out = Base::FromQString(*it);
    return Base::E_SUCCESS;
}

} // namespace Osp::App

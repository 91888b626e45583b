#include "platform/app/BrowserProvider.h"
#include "platform/base/QtStrings.h"

#include <QProcess>
#include <QStringList>
#include <QUrl>

namespace Osp::App {

using Base::result;
using Base::String;

namespace {

const QString ADDRESS_PREFIX = QStringLiteral("url:");

QUrl webAddressOf(const String& argument)
{
    const QString text = Base::ToQString(argument);
    if (!text.startsWith(ADDRESS_PREFIX)) return {};
    const QUrl url(text.mid(ADDRESS_PREFIX.size()), QUrl::StrictMode);
    const bool web = url.scheme() == u"http" || url.scheme() == u"https";
    return url.isValid() && web && !url.host().isEmpty() ? url : QUrl();
}

} // namespace

result BrowserProvider::AddressOf(const Base::Collection::IList* args, String& address)
{
    address.Clear();
    if (!args || args->GetCount() != 1) return Base::E_INVALID_ARG;
    const auto* argument = dynamic_cast<const String*>(args->GetAt(0));
    if (!argument) return Base::E_INVALID_ARG;
    const QUrl url = webAddressOf(*argument);
    if (url.isEmpty()) return Base::E_INVALID_ARG;
    address = Base::FromQString(url.toString(QUrl::FullyEncoded));
    return Base::E_SUCCESS;
}

result BrowserProvider::Start(const Base::Collection::IList* args, IAppControlEventListener*)
{
    String address;
    const result r = AddressOf(args, address);
    if (Base::IsFailed(r)) return r;
    // The desktop's own opener, as Qt's desktop services run it, with the checked address as
    // its one argument and no shell: a program without a screen then needs no GUI library.
    return QProcess::startDetached(QStringLiteral("xdg-open"),
                                   QStringList{Base::ToQString(address)})
               ? Base::E_SUCCESS
               : Base::E_SYSTEM;
}

} // namespace Osp::App

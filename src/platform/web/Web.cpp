/*
 * Shows local pages from under /Res in a PageView and passes http and https addresses to the
 * browser application. Construct must come first: it creates the view and turns link clicks into
 * addresses, which are offered to the listener and then given to LoadUrl. LoadUrl only queues the
 * work; the queued step does the loading, updates the stored address and title, and reports its
 * progress to the listener.
 */
#include "platform/web/Web.h"

#include "platform/app/AppControl.h"
#include "platform/base/ArrayList.h"
#include "platform/base/QtStrings.h"
#include "platform/base/Result.h"
#include "platform/io/VirtualFolders.h"
#include "platform/ui/ControlImpl.h"
#include "platform/web/PageView.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace Osp::Web::Controls {

using Base::result;
using Base::String;

namespace {

const QString BLANK = QStringLiteral("about:blank");
const QString RES = QStringLiteral("/Res");

bool isWebAddress(const QUrl& url)
{
    return url.scheme() == u"http" || url.scheme() == u"https";
}

// The real folder of /Res with a trailing "/", or empty without the mount.
QString resourceRoot()
{
    std::string real;
    if (Base::IsFailed(Io::VirtualFolders::ToReal(Base::FromQString(RES), real))) return {};
    // An unresolvable folder gives an empty string. The added slash makes a prefix test match
    // whole folder names, so "/data/Res/" does not match "/data/Res2/x".
    const QString canonical = QFileInfo(QString::fromStdString(real)).canonicalFilePath();
    return canonical.isEmpty() ? QString() : canonical + u'/';
}

} // namespace

struct Web::State
{
    PageView* view = nullptr; // a child of the control's widget
    ILoadingListener* listener = nullptr;
    String url;
    String title;
};

Web::Web() : mState(std::make_unique<State>()) {}

Web::~Web() = default;

result Web::Construct(const Graphics::Rectangle& rect)
{
    Impl& impl = GetImpl();
    const result r = Base::Report(impl.Build(rect));
    if (Base::IsFailed(r)) return r;
    impl.nativeInput = true;
    State* s = mState.get();
    // The widget is the view's Qt parent and deletes it, so State keeps a plain pointer.
    s->view = new PageView(impl.widget, resourceRoot());
    impl.relayout = [s, &impl] { s->view->setGeometry(impl.widget->rect()); };
    impl.ApplyGeometry();
    QObject::connect(
        s->view, &QTextBrowser::anchorClicked, impl.widget, [this, s](const QUrl& link) {
            // Relative links are resolved against the page now shown.
            const QUrl target = s->view->source().resolved(link);
            String address;
            if (isWebAddress(target)) {
                address = Base::FromQString(target.toString(QUrl::FullyEncoded));
            } else if (target.isLocalFile()) {
                // absoluteFilePath also removes "..", so the check on the virtual address below
                // sees where the link really leads.
                std::string real = QFileInfo(target.toLocalFile()).absoluteFilePath().toStdString();
                if (Base::IsFailed(Io::VirtualFolders::ToVirtual(real, address)) ||
                    !address.StartsWith(Base::FromQString(RES + u'/'), 0))
                    return; // a link out of the resources leads nowhere
                // The conversion worked on the file path alone, so the fragment has to be put
                // back.
                if (target.hasFragment()) address += Base::FromQString(u'#' + target.fragment());
            } else {
                return;
            }
            // The listener is asked before anything is queued; returning true drops the click
            // here.
            if (s->listener &&
                s->listener->OnLoadingRequested(address, WEB_NAVIGATION_LINK_CLICKED))
                return;
            LoadUrl(address);
        });
    return r;
}

result Web::LoadUrl(const String& url)
{
    Impl& impl = GetImpl();
    if (!impl.IsBuilt()) return Base::Report(Base::E_INVALID_STATE);
    State* s = mState.get();
    // The queued step captures copies, since the caller's string may be gone by the time it runs.
    // The widget is its context object, so Qt discards the step if the widget is destroyed first.
    const QString text = Base::ToQString(url);
    const QUrl asUrl(text, QUrl::StrictMode);
    // Loading happens after the current callback, as the handset's control does it.
    QMetaObject::invokeMethod(
        impl.widget,
        [s, text, asUrl] {
            // Read when the step runs, so a listener set or removed after LoadUrl but before this
            // point is respected.
            ILoadingListener* l = s->listener;
            if (isWebAddress(asUrl)) {
                std::unique_ptr<App::AppControl> browser(
                    App::AppManager::FindAppControlN(App::APPCONTROL_BROWSER, App::OPERATION_MAIN));
                if (browser) {
                    Base::Collection::ArrayList args;
                    args.Construct(1);
                    String argument = Base::FromQString(QStringLiteral("url:") + text);
                    args.Add(&argument);
                    browser->Start(&args, nullptr);
                    // The list holds the address of argument, which is declared after args and
                    // destroyed before it; emptying the list here leaves no pointer to a dead
                    // string.
                    args.RemoveAll(false);
                }
                // For this control the load ends here, whether or not a browser was found; the
                // page, address and title stay as they were.
                if (l) l->OnLoadingCanceled();
                return;
            }
            if (l) l->OnLoadingStarted();
            // The blank page needs no file, so it goes from started straight to completed.
            if (text == BLANK) {
                s->view->clear();
                s->url = Base::FromQString(BLANK);
                s->title.Clear();
                if (l) l->OnLoadingCompleted();
                return;
            }
            // Splits at the first "#": "/Res/help.html#a#b" gives the path "/Res/help.html" and
            // the fragment "a#b".
            const QString path = text.section(u'#', 0, 0), fragment = text.section(u'#', 1);
            std::string real;
            // Tells the two errors apart: a missing "/Res/a.html" reports WEB_FILE_ACCESS_FAILED,
            // while "/Other/a.html" reports WEB_INVALID_URL. Either way the stored address and
            // title are left alone.
            const bool underRes = path.startsWith(RES + u'/');
            if (!underRes ||
                Base::IsFailed(Io::VirtualFolders::ToReal(Base::FromQString(path), real)) ||
                !QFileInfo(QString::fromStdString(real)).isFile()) {
                if (l)
                    l->OnLoadingErrorOccurred(
                        underRes ? WEB_FILE_ACCESS_FAILED : WEB_INVALID_URL,
                        Base::FromQString(QStringLiteral("cannot show ") + text));
                return;
            }
            if (l) l->OnWebDataReceived("text/html", Net::Http::HttpHeader());
            QUrl source = QUrl::fromLocalFile(QString::fromStdString(real));
            if (!fragment.isEmpty()) source.setFragment(fragment);
            s->view->setSource(source);
            // The address is stored as it was requested, so GetUrl returns the virtual path and
            // not the real file's.
            s->url = Base::FromQString(text);
            // The title comes from the document just loaded, so it must be read after setSource; a
            // page without one sends no title callback.
            s->title = Base::FromQString(s->view->documentTitle());
            if (l && !s->title.IsEmpty()) l->OnPageTitleReceived(s->title);
            if (l) l->OnEstimatedProgress(100);
            if (l) l->OnLoadingCompleted();
        },
        Qt::QueuedConnection);
    // Success means only that the load was queued; later failures reach the listener alone, and
    // GetUrl and GetTitle keep their old values until the step has run.
    return Base::Report(Base::E_SUCCESS);
}

String Web::GetUrl() const
{
    return mState->url;
}

String Web::GetTitle() const
{
    return mState->title;
}

void Web::SetLoadingListener(ILoadingListener* listener)
{
    mState->listener = listener;
}

} // namespace Osp::Web::Controls

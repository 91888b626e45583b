/*
 * Loads page resources from local files under a given root folder and leaves clicked links to
 * whoever handles the anchorClicked signal.
 */
#include "platform/web/PageView.h"

#include <QFileInfo>

namespace Osp::Web::Controls {

PageView::PageView(QWidget* parent, QString root) : QTextBrowser(parent), mRoot(std::move(root))
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
}

QVariant PageView::loadResource(int type, const QUrl& name)
{
    const QUrl resolved = source().resolved(name);
    if (!resolved.isLocalFile()) return {};
    // The canonical path has symbolic links and ".." resolved, so the prefix test sees the file's
    // real place; it is empty for a missing file.
    const QString path = QFileInfo(resolved.toLocalFile()).canonicalFilePath();
    if (path.isEmpty() || !path.startsWith(mRoot)) return {};
    return QTextBrowser::loadResource(type, QUrl::fromLocalFile(path));
}

} // namespace Osp::Web::Controls

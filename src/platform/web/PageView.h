// Layer-internal: the Qt view under a web control: a text browser that reads resources (style
// sheets, pictures) only from inside the folder of the program's resources and follows no link
// by itself.
#pragma once

#include <QTextBrowser>

namespace Osp::Web::Controls {

class PageView : public QTextBrowser
{
public:
    PageView(QWidget* parent, QString root);

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    QString mRoot; // the real folder of /Res, ending in "/"
};

} // namespace Osp::Web::Controls

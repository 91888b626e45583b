/*
 * Opens a file dialog on the mounted picture folders and reports its outcome to the listener.
 * Start returns at once; when the dialog finishes, AnswerForN builds the answer, the listener
 * hears it and the list is deleted. The listener must therefore live until then and copy what it
 * wants to keep.
 */
#include "platform/desktop/MediaPickerProvider.h"

#include "platform/base/ArrayList.h"
#include "platform/base/QtStrings.h"
#include "platform/base/runtime/UserEventReceiver.h"
#include "platform/io/VirtualFolders.h"
#include "platform/ui/Screen.h"

#include <QApplication>
#include <QFileDialog>
#include <QUrl>

namespace Osp::Desktop {

using Base::String;

namespace {

const String PICTURE_FOLDERS[] = {"/Media/Images", "/Storagecard/Media/Images"};
const QString FILTER =
    QStringLiteral("Pictures (*.jpg *.jpeg *.JPG *.JPEG *.png *.PNG *.bmp *.BMP)");

bool underPictureFolder(const String& path)
{
    // The added slash keeps "/Media/Images2/a.jpg" from passing as a picture in "/Media/Images".
    for (const String& folder : PICTURE_FOLDERS)
        if (path.StartsWith(folder + "/", 0)) return true;
    return false;
}

} // namespace

Base::Collection::IList* MediaPickerProvider::AnswerForN(const std::string& realPath)
{
    auto* list = new Base::Collection::ArrayList();
    list->Construct(2);
    String path;
    if (realPath.empty()) {
        list->Add(new String("Canceled"));
    } else if (Base::IsFailed(Io::VirtualFolders::ToVirtual(realPath, path)) ||
               !underPictureFolder(path)) {
        list->Add(new String("Failed"));
    } else {
        // Only success has a second element. The caller owns the list and its strings.
        list->Add(new String("Succeeded"));
        list->Add(new String(path));
    }
    return list;
}

Base::result MediaPickerProvider::Start(const Base::Collection::IList*,
                                        App::IAppControlEventListener* listener)
{
    // The cast also fails for a plain QCoreApplication, under which no widget may be created.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return Base::E_INVALID_STATE;
    QList<QUrl> places;
    // An unmounted folder, such as a missing card's, is left out; the first one left is where the
    // dialog opens.
    for (const String& folder : PICTURE_FOLDERS) {
        std::string real;
        if (Io::VirtualFolders::IsMounted(folder) &&
            !Base::IsFailed(Io::VirtualFolders::ToReal(folder, real)))
            places.push_back(QUrl::fromLocalFile(QString::fromStdString(real)));
    }
    if (places.isEmpty()) return Base::E_INVALID_STATE;
    QWidget* screen = Ui::Screen::GetWidget();
    auto* dialog = new QFileDialog(screen ? screen->window() : nullptr);
    dialog->setObjectName(QStringLiteral("mediaPicker"));
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(FILTER);
    dialog->setSidebarUrls(places);
    dialog->setDirectory(places.front().toLocalFile());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, listener](int accepted) {
        // The selection counts only together with acceptance, since a closed dialog may still have
        // a file selected.
        const QStringList files = dialog->selectedFiles();
        const std::string real =
            accepted == QDialog::Accepted && !files.isEmpty() ? files.front().toStdString() : "";
        Base::Collection::IList* answer = AnswerForN(real);
        if (listener)
            listener->OnAppControlCompleted(App::APPCONTROL_MEDIA, App::OPERATION_PICK, answer);
        Base::Runtime::DeleteListAndElements(answer);
    });
    // Unlike exec, open does not wait for the user.
    dialog->open();
    return Base::E_SUCCESS;
}

} // namespace Osp::Desktop

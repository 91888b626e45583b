/*
 * Makes icons on a worker thread and hands them one at a time to a control as user events.
 * Construct must succeed before the thread starts, because iconFor copies the two fixed icons
 * without testing them. Run walks the list from the start index, gets each icon from iconFor and
 * gives it away through sendBmp, until the list ends, an entry fails or the stop flag is set.
 */
#include "forms/LuBmpLoader.h"

#include "imaging/Bitmaps.h"
#include "platform/base/ArrayList.h"
#include "platform/base/Integer.h"

using Osp::Base::IsFailed;

using namespace Osp;
using Base::String;
using Graphics::Bitmap;

const String LuBmpLoader::FOLDER_ICON_PATH = "/Res/WQfolder.png";
const String LuBmpLoader::ERROR_ICON_PATH = "/Res/WQerror.png";

namespace {
// The loader never needs a big stack of its own; the platform gives every thread enough.
constexpr long LOADER_STACK_SIZE = 65536;
} // namespace

LuBmpLoader::LuBmpLoader(const LuFunctions::NameList& paths, int startIndex,
                         const Graphics::Dimension& iconSize, Ui::Control& receiver)
    : mPaths(paths), mStartIndex(startIndex), mIconSize(iconSize), mReceiver(receiver),
      mFolderBmp(LuFunctions::getBmpFrom(FOLDER_ICON_PATH, Graphics::BITMAP_PIXEL_FORMAT_ARGB8888)),
      mErrorBmp(LuFunctions::getBmpFrom(ERROR_ICON_PATH, Graphics::BITMAP_PIXEL_FORMAT_ARGB8888)),
      mStop(false)
{}

LuBmpLoader::~LuBmpLoader()
{
    // Has to come first: until the thread has ended, Run may still be copying from the two icons
    // deleted below.
    breakJoin();
    delete mFolderBmp;
    delete mErrorBmp;
}

bool LuBmpLoader::isIcon(const Bitmap* bmp) const
{
    return bmp && bmp->GetPixelColorFormat() == Graphics::BITMAP_PIXEL_FORMAT_ARGB8888 &&
           bmp->GetWidth() == mIconSize.width && bmp->GetHeight() == mIconSize.height;
}

Base::result LuBmpLoader::Construct()
{
    if (!isIcon(mFolderBmp) || !isIcon(mErrorBmp)) return Base::E_FAILURE;
    return Thread::Construct(Base::Runtime::THREAD_TYPE_WORKER, LOADER_STACK_SIZE,
                             Base::Runtime::THREAD_PRIORITY_MID);
}

void LuBmpLoader::breakJoin()
{
    // Set before Join, which would otherwise wait for the whole rest of the list. Nothing clears
    // the flag again, so another pass needs a new loader.
    mStop = true;
    // Join answers E_INVALID_STATE for a thread that never started, which is fine here.
    Join();
}

Bitmap* LuBmpLoader::iconFor(const String& path) const
{
    // An entry that vanished since the listing, or cannot be read, shows as an error.
    const int folder = LuFunctions::isFolder(path);
    Bitmap* icon = nullptr;
    // Only 1 and 0 are answers about an existing entry; with another value icon stays null. A
    // failed copy or an unreadable picture also leaves it null, and all of these end at the error
    // icon.
    if (folder == 1)
        icon = LuFunctions::getCopy(*mFolderBmp);
    else if (folder == 0)
        icon = LuFunctions::loadAndScale(path, mIconSize, true, false);
    return icon ? icon : LuFunctions::getCopy(*mErrorBmp);
}

Base::Object* LuBmpLoader::Run()
{
    const int count = mPaths.GetCount();
    for (int i = mStartIndex; !mStop && i < count; ++i) {
        const String* path = nullptr;
        Bitmap* icon = nullptr;
        if (IsFailed(mPaths.GetAt(i, path)) || !path || !(icon = iconFor(*path))) {
            mReceiver.SendUserEvent(LOADING_FAILED_EVENT, nullptr);
            return nullptr;
        }
        // The icon belongs to sendBmp from here on, whether or not the post succeeds. The index is
        // the position in the whole list, not counted from mStartIndex.
        sendBmp(icon, *path, i);
    }
    return nullptr;
}

void LuBmpLoader::sendBmp(Bitmap* bmp, const String& path, int index)
{
    auto* list = new (std::nothrow) Base::Collection::ArrayList();
    auto* pathCopy = new (std::nothrow) String(path);
    auto* number = new (std::nothrow) Base::Integer(index);
    if (!list || !pathCopy || !number || IsFailed(list->Construct(10)) ||
        IsFailed(list->Add(bmp)) || IsFailed(list->Add(pathCopy)) || IsFailed(list->Add(number))) {
        // Takes the elements out without deleting them, so that the deletes below free each object
        // exactly once, however many had been added before the failure.
        if (list) list->RemoveAll(false);
        delete list;
        delete bmp;
        delete pathCopy;
        delete number;
        return;
    }
    // A refused post deletes the list and its elements.
    mReceiver.SendUserEvent(ICON_READY_EVENT, list);
}

// The thumbnail loader: a worker thread that makes the icon of each entry of a listing, in
// grid order from a start index, and posts each one to the file form as it is made.
//
// Events posted to the receiver:
//   ICON_READY_EVENT      list: the icon (Bitmap), the entry's path (String), its index
//                         (Integer); all three and the list pass to the receiver.
//   LOADING_FAILED_EVENT  no list: an entry could not be read, or no error icon was at hand.
//
// Threads: the constructor, Construct, Start, breakJoin and the destructor run on the main
// thread; Run on the loader's own thread. The path list is read by the loader only: whoever
// changes it deletes the loader first, which stops and joins the thread. mStop is the only
// value both threads touch. Posts never block, so joining on the main thread cannot deadlock.
#pragma once

#include "imaging/Files.h"
#include "platform/base/runtime/Thread.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/Control.h"

#include <atomic>

class LuBmpLoader : public Osp::Base::Runtime::Thread
{
public:
    static constexpr long ICON_READY_EVENT = 132002122;
    static constexpr long LOADING_FAILED_EVENT = 132002120;
    static const Osp::Base::String FOLDER_ICON_PATH; // "/Res/WQfolder.png"
    static const Osp::Base::String ERROR_ICON_PATH;  // "/Res/WQerror.png"

    // Keeps a reference to `paths` and `receiver`; loads the folder and error icons.
    LuBmpLoader(const LuFunctions::NameList& paths, int startIndex,
                const Osp::Graphics::Dimension& iconSize, Osp::Ui::Control& receiver);
    // breakJoin, then deletes both icons.
    ~LuBmpLoader() override;

    // Fails unless both icons exist, are ARGB8888 and exactly iconSize; then makes the worker
    // thread.
    Osp::Base::result Construct();
    // Stops before the next entry and waits for the thread to end; the entry in progress is
    // still posted.
    void breakJoin();

private:
    Osp::Base::Object* Run() override;
    // The icon of one entry: a copy of the folder icon, the picture fitted and centred, or a
    // copy of the error icon; null when not even that can be had.
    Osp::Graphics::Bitmap* iconFor(const Osp::Base::String& path) const;
    // Posts the icon with a copy of the path and the index; on failure everything is deleted.
    void sendBmp(Osp::Graphics::Bitmap* bmp, const Osp::Base::String& path, int index);
    bool isIcon(const Osp::Graphics::Bitmap* bmp) const;

    const LuFunctions::NameList& mPaths;
    int mStartIndex;
    Osp::Graphics::Dimension mIconSize;
    Osp::Ui::Control& mReceiver;
    Osp::Graphics::Bitmap* mFolderBmp;
    Osp::Graphics::Bitmap* mErrorBmp;
    std::atomic<bool> mStop;
};

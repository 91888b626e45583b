// One request to the filter worker: the steps to run (LuFilterId bits), their values and up
// to two bitmaps. The record holds its bitmaps as plain pointers: copying, assigning,
// resetting or destroying it never makes or deletes a bitmap.
#pragma once

#include "platform/base/Object.h"
#include "platform/base/QueueT.h"
#include "platform/base/String.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Geometry.h"

#include <cstdint>

namespace LuFunctions {

class LuFilterSettings : public Osp::Base::Object
{
public:
    LuFilterSettings();
    LuFilterSettings(const LuFilterSettings&) = default;
    LuFilterSettings& operator=(const LuFilterSettings&) = default;
    ~LuFilterSettings() override = default;

    void reset();
    // Equal when every field but mFilterIds is equal (bitmaps by pointer, queues entry by entry).
    bool operator==(const LuFilterSettings& other) const;
    bool Equals(const LuFilterSettings& other) const { return *this == other; }
    bool Equals(const Osp::Base::Object& other) const override;
    int GetHashCode() const override;

    int mFilterIds;
    const Osp::Graphics::Bitmap* mSrcBmp; // read by the immediate steps; stays the sender's
    Osp::Graphics::Bitmap* mDstBmp;       // worked on; travels with the request and the answer
    bool mWhiteBalance;
    bool mAuto;
    int mBrightness;
    int mGamma;
    int mContrast;
    int mSaturation; // 0 is grey scale
    Osp::Base::String mSavePath;
    Osp::Base::String mLoadPath;
    std::uint8_t mPixelFormat; // for loading: 1 RGB565, 2 ARGB8888
    Osp::Base::Collection::QueueT<Osp::Graphics::Rectangle> mNonReversible;
    // For non-reversible steps on a picture already loaded (no FILTER_LOAD): how mDstBmp stands
    // against the file, an orientation state of LuStdSettings and whether it is negated. Its
    // entries are given as shown; the worker runs them on the file's orientation, positive.
    std::uint8_t mShownFlipRotate;
    bool mShownNegative;
};

} // namespace LuFunctions

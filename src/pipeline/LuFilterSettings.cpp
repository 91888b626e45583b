/*
 * Gives a request record its neutral values and compares records by content. The worker resets its
 * own record before taking a request and after answering, so no value carries over into the next
 * one.
 */
#include "pipeline/LuFilterSettings.h"

namespace LuFunctions {

LuFilterSettings::LuFilterSettings()
{
    reset();
}

void LuFilterSettings::reset()
{
    mFilterIds = 0;
    // Only forgets the pointers, so a bitmap must be deleted or handed on before.
    mSrcBmp = nullptr;
    mDstBmp = nullptr;
    mWhiteBalance = false;
    mAuto = false;
    // These four levels are the ones adjustmentIDs treats as no change; both places must agree.
    mBrightness = 100;
    mGamma = 50;
    mContrast = 100;
    mSaturation = 100;
    mSavePath.Clear();
    mLoadPath.Clear();
    mPixelFormat = 2;
    mNonReversible.RemoveAll();
    mShownFlipRotate = 0;
    mShownNegative = false;
}

bool LuFilterSettings::operator==(const LuFilterSettings& o) const
{
    return mSrcBmp == o.mSrcBmp && mDstBmp == o.mDstBmp && mWhiteBalance == o.mWhiteBalance &&
           mAuto == o.mAuto && mBrightness == o.mBrightness && mGamma == o.mGamma &&
           mContrast == o.mContrast && mSaturation == o.mSaturation && mSavePath == o.mSavePath &&
           mLoadPath == o.mLoadPath && mPixelFormat == o.mPixelFormat &&
           mNonReversible == o.mNonReversible && mShownFlipRotate == o.mShownFlipRotate &&
           mShownNegative == o.mShownNegative;
}

bool LuFilterSettings::Equals(const Osp::Base::Object& other) const
{
    // Gives null for an object of another type, which then counts as unequal.
    auto* s = dynamic_cast<const LuFilterSettings*>(&other);
    return s && *this == *s;
}

int LuFilterSettings::GetHashCode() const
{
    // Only fields that operator== compares, so equal records hash alike.
    return ((mBrightness * 31 + mGamma) * 31 + mContrast) * 31 + mSaturation +
           mLoadPath.GetHashCode();
}

} // namespace LuFunctions

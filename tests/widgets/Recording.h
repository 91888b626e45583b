// What the widgets' tests share: controls that write down the user events they receive,
// small solid pictures, and the screen's pixels.
#pragma once

#include "platform/base/IList.h"
#include "platform/base/Integer.h"
#include "platform/base/runtime/UserEventReceiver.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Geometry.h"
#include "support/driver/Driver.h"

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

// A control of any kind that keeps the id and the first Integer (or -1) of every user event.
template <class Base> struct Recording : Base
{
    struct Event
    {
        long id;
        int value;
    };
    void OnUserEventReceivedN(Osp::Base::Runtime::RequestId id,
                              Osp::Base::Collection::IList* list) override
    {
        const auto* n = list && list->GetCount() > 0
                            ? dynamic_cast<const Osp::Base::Integer*>(list->GetAt(0))
                            : nullptr;
        events.push_back({id, n ? n->ToInt() : -1});
        if (order) order->push_back(this);
        Osp::Base::Runtime::DeleteListAndElements(list);
    }
    std::vector<int> values() const
    {
        std::vector<int> v;
        for (const Event& e : events) v.push_back(e.value);
        return v;
    }
    std::vector<Event> events;
    std::vector<const void*>* order = nullptr; // shared by receivers whose order matters
};

inline std::unique_ptr<Osp::Graphics::Bitmap>
solidBitmap(const Osp::Graphics::Dimension& size, std::uint32_t argb,
            Osp::Graphics::BitmapPixelFormat format = Osp::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888)
{
    auto b = std::make_unique<Osp::Graphics::Bitmap>();
    if (b->Construct(size, Osp::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888) != Osp::Base::E_SUCCESS)
        return nullptr;
    Osp::Graphics::BufferInfo info;
    b->Lock(info);
    std::fill_n(static_cast<std::uint32_t*>(info.pPixels), size.width * size.height, argb);
    b->Unlock();
    if (format == Osp::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888) return b;
    auto converted = std::make_unique<Osp::Graphics::Bitmap>();
    converted->Construct(size, format);
    converted->Merge(Osp::Graphics::Point(0, 0), *b,
                     Osp::Graphics::Rectangle(0, 0, size.width, size.height));
    return converted;
}

// The screen's pixel at a logical point, as 0xAARRGGBB (the driver runs at scale 1).
inline std::uint32_t screenPixel(const Driver& driver, const Osp::Graphics::Point& at)
{
    return driver.ScreenImage().pixel(at.x, at.y);
}

// A font of the system's sans family, sized in logical pixels.
#pragma once

#include "platform/base/Object.h"
#include "platform/base/Result.h"

#include <memory>

namespace Osp::Graphics {

enum FontStyle
{
    FONT_STYLE_PLAIN = 0x0001,
    FONT_STYLE_BOLD = 0x0002,
    FONT_STYLE_ITALIC = 0x0004,
};

class Font : public Base::Object
{
public:
    Font();
    Font(const Font& other);
    Font& operator=(const Font& other);
    ~Font() override;

    Base::result Construct(int style, int size); // size > 0
    int GetSize() const;
    int GetStyle() const;

private:
    friend class Canvas;
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

} // namespace Osp::Graphics

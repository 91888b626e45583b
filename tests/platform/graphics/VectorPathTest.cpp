#include "platform/base/VectorPath.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace Osp::Base;

// The second run of the pixel tests names the plain loops: they must really be the ones taken.
TEST(VectorPath, TheNamedPathIsTakenAndAnotherCanBeSet)
{
    const char* named = std::getenv("VERBELO_VECTOR_PATH");
    if (named && std::string(named) == "plain")
        EXPECT_EQ(CurrentVectorPath(), VectorPath::Plain);
    else
        EXPECT_TRUE(CurrentVectorPath() == VectorPath::Avx512Vbmi ||
                    !SupportsVectorPath(VectorPath::Avx512Vbmi))
            << "the best path the processor runs";
    EXPECT_TRUE(SupportsVectorPath(VectorPath::Plain));
    const VectorPath before = SetVectorPath(VectorPath::Plain);
    EXPECT_EQ(CurrentVectorPath(), VectorPath::Plain);
    EXPECT_EQ(SetVectorPath(before), VectorPath::Plain);
    EXPECT_EQ(CurrentVectorPath(), before);
}

// Text needs the GUI application: one lives for the whole test program, on the offscreen
// platform that CTest selects.
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

class GuiEnvironment : public testing::Environment
{
public:
    void SetUp() override { mApp = std::make_unique<QGuiApplication>(mArgc, mArgv); }
    void TearDown() override { mApp.reset(); }

private:
    int mArgc = 1;
    char mName[16] = "test_graphics";
    char* mArgv[2] = {mName, nullptr};
    std::unique_ptr<QGuiApplication> mApp;
};

const auto* const environment = testing::AddGlobalTestEnvironment(new GuiEnvironment);

} // namespace

// While it lives, the desktop's browser is replaced by one that only writes down the
// addresses it is asked to open, so that no test ever starts a browser.
#pragma once

#include "platform/app/AppControl.h"

#include <string>
#include <vector>

class BrowserStandIn
{
public:
    BrowserStandIn();
    ~BrowserStandIn();
    BrowserStandIn(const BrowserStandIn&) = delete;
    BrowserStandIn& operator=(const BrowserStandIn&) = delete;

    // The argument of every start, in order ("url:https://…").
    static std::vector<std::string>& Opened();

private:
    Osp::App::AppManager::Factory mReplaced;
};

/*
 * Runs the program's entry function inside the test process against a headless view: once until
 * the view closes itself after three frames, and once without DISPLAY, where it has to fail with a
 * single log line.
 */
#include "app/Entry.h"

#include <cstdlib>
#include <string>

#include "platform/GLViewImpl.h"
#include "TestSupport.h"

using namespace cocos2d;

namespace {

class EntryTest : public testsupport::HeadlessTest {
    testsupport::FormSearchPath form;
};

TEST_F(EntryTest, ReturnsZeroAfterTheLoopEnds) {
    view->closeAfterFrames(3);
    // Keeps the view readable after runSprindle has let go of it; the count of 1 below is this
    // reference.
    view->retain();
    EXPECT_EQ(runSprindle(&GLViewImpl::createWithRect), 0);
    // Three frames ran; only the first had anything new to show.
    EXPECT_EQ(view->getPresentedFrames(), 1u);
    EXPECT_EQ(Director::getInstance()->getOpenGLView(), nullptr);  // released on the way out
    EXPECT_EQ(view->getReferenceCount(), 1u);
    view->release();
}

TEST_F(EntryTest, FailsWithOneLineWithoutDisplay) {
    Director::getInstance()->reset();
    const char* saved = std::getenv("DISPLAY");
    std::string keep = saved ? saved : "";
    unsetenv("DISPLAY");
    testsupport::LogCapture log;
    int rc = runSprindle(&GLViewImpl::createWithRect);
    // Restored before the checks, since a failed ASSERT_EQ leaves the test at once.
    if (saved) setenv("DISPLAY", keep.c_str(), 1);
    EXPECT_NE(rc, 0);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("no display"), std::string::npos);
}

}  // namespace

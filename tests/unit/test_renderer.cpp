/*
 * Checks the order in which queued commands run, how long a command must live, and which render
 * target is current. Commands are queued by pointer and stay with the caller; render() runs them
 * and leaves the queue empty. Each func notes what happened in a local variable that the test
 * compares afterwards.
 */
#include "renderer/CustomCommand.h"
#include "renderer/Renderer.h"
#include "TestSupport.h"

using namespace cocos2d;

namespace {

TEST(Renderer, ExecutesByGlobalZOrderThenQueueOrderOnce) {
    Renderer renderer;
    std::vector<int> ran;
    CustomCommand cmds[5];
    float z[5] = {0, 1, 0, -1, 0};
    for (int i = 0; i < 5; ++i) {
        cmds[i].init(z[i]);
        cmds[i].func = [&ran, i] { ran.push_back(i); };
        renderer.addCommand(&cmds[i]);
    }
    renderer.render();
    // Command 3 has z -1 and runs first; 0, 2 and 4 tie at z 0 and keep their queue order; command
    // 1, with z 1, comes last.
    EXPECT_EQ(ran, (std::vector<int>{3, 0, 2, 4, 1}));
    renderer.render();
    EXPECT_EQ(ran.size(), 5u);  // the queue is empty after a pass
}

TEST(Renderer, CommandMayDeleteItselfAndKeepsItsBoundCopiesUntilReturn) {
    Renderer renderer;
    std::string seen;
    auto* cmd = new CustomCommand();
    cmd->init(0);
    std::string path = "output/a/b.png";
    cmd->func = [cmd, path, &seen] {
        const std::string& p = path;
        delete cmd;
        seen = p;  // the copy executed is not the one the delete destroyed
    };
    renderer.addCommand(cmd);
    renderer.render();
    EXPECT_EQ(seen, "output/a/b.png");
}

TEST(Renderer, TargetStackFallsBackToDefault) {
    Renderer renderer;
    RenderTarget frame(4, 4), offscreen(2, 2);
    renderer.setDefaultTarget(&frame);
    EXPECT_EQ(renderer.getCurrentTarget(), &frame);
    renderer.pushTarget(&offscreen);
    EXPECT_EQ(renderer.getCurrentTarget(), &offscreen);
    renderer.popTarget();
    renderer.popTarget();  // extra pops are harmless
    EXPECT_EQ(renderer.getCurrentTarget(), &frame);
}

}  // namespace

// What the GL backend draws of a canvas, read back from the picture: a text with colour
// markup shows its colours, an image filled halfway shows only its filled half. Needs a GL
// context (a display, or Xvfb); skipped with the reason where none can be made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "render/SampleScene.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::GlWindow;
using testing_support::TestWorld;

namespace {

void Place(GameObject* go, Transform* parent, Rect r) {
    go->transform()->SetParent(parent, false);
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->anchoredPosition = r.position();
    rt->sizeDelta = r.size();
}

bool Near(Color a, Color b, float tol) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

// Draws the canvas and reads the picture back. It runs in a child process that leaves
// without the usual exit work: the GL driver's teardown at exit trips the leak checker's
// thread scan, which has nothing to do with what is tested here.
std::string DrawInChild(PixelImage& out) {
    int fd[2];
    if (pipe(fd) != 0) return "no pipe";
    pid_t pid = fork();
    if (pid < 0) return "no fork";
    if (pid == 0) {
        close(fd[0]);
        auto send = [&](const void* p, size_t n) {
            const char* c = static_cast<const char*>(p);
            while (n > 0) {
                ssize_t k = write(fd[1], c, n);
                if (k <= 0) _exit(2);
                c += k;
                n -= static_cast<size_t>(k);
            }
        };
        auto fail = [&](const std::string& why) {
            int32_t hdr[2] = {0, static_cast<int32_t>(why.size())};
            send(hdr, sizeof hdr);
            send(why.data(), why.size());
            _exit(0);
        };
        TestWorld world;
        GlWindow gl;
        if (!gl.Open(640, 360)) fail("no OpenGL 3.3 context can be made here; canvas picture skipped");
        if (!Font::Default()->rasterises()) fail("no font file on this machine");
        auto* canvas = world.Make("HUD")->AddComponent<Canvas>();
        GameObject* back = world.Make("Backdrop");
        Place(back, canvas->transform(), {0, 0, 640, 360});
        back->AddComponent<Image>()->color = {0.1f, 0.1f, 0.1f, 1};

        GameObject* barObj = world.Make("Bar");
        Place(barObj, canvas->transform(), {40, 40, 400, 40});
        auto* bar = barObj->AddComponent<Image>();
        bar->color = Color::red();
        bar->type = ImageType::Filled;
        bar->fillMethod = FillMethod::Horizontal;
        bar->fillAmount = 0.5f;

        GameObject* ringObj = world.Make("Ring");
        Place(ringObj, canvas->transform(), {500, 40, 100, 100});
        auto* ring = ringObj->AddComponent<Image>();
        ring->color = Color::green();
        ring->type = ImageType::Filled;
        ring->fillMethod = FillMethod::Radial360;
        ring->fillAmount = 0.25f;  // from the bottom, clockwise: the lower-left quarter

        GameObject* labelObj = world.Make("Label");
        Place(labelObj, canvas->transform(), {40, 200, 560, 120});
        auto* label = labelObj->AddComponent<Text>();
        label->fontSize = 64;
        label->text = "<color=cyan>RICO</color><b>SHOT</b>";

        world.Step(2);
        PixelImage img;
        if (!RenderSystem::Get().ReadScreen(img)) fail("the screen could not be read back");
        if (const char* keep = std::getenv("KEEP_SCREENSHOT")) RenderSystem::Get().SaveScreenshot(keep);
        int32_t hdr[2] = {img.width, img.height};
        send(hdr, sizeof hdr);
        send(img.rgba.data(), img.rgba.size());
        _exit(0);
    }
    close(fd[1]);
    std::vector<uint8_t> bytes;
    uint8_t buf[65536];
    for (ssize_t k; (k = read(fd[0], buf, sizeof buf)) > 0;) bytes.insert(bytes.end(), buf, buf + k);
    close(fd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (bytes.size() < 8) return "the drawing process ended early";
    int32_t hdr[2];
    std::memcpy(hdr, bytes.data(), sizeof hdr);
    if (hdr[0] == 0) return "skip:" + std::string(bytes.begin() + 8, bytes.end());
    out.width = hdr[0];
    out.height = hdr[1];
    out.rgba.assign(bytes.begin() + 8, bytes.end());
    if (out.rgba.size() != static_cast<size_t>(out.width) * out.height * 4) return "a short picture";
    return "";
}

}  // namespace

TEST(CanvasPicture, TextWithMarkupAndAHalfFilledImage) {
    PixelImage img;
    std::string problem = DrawInChild(img);
    if (problem.rfind("skip:", 0) == 0) GTEST_SKIP() << problem.substr(5);
    ASSERT_EQ(problem, "");
    ASSERT_EQ(img.width, 640);

    const Color dark{0.1f, 0.1f, 0.1f};
    EXPECT_TRUE(Near(img.ColorAt(100, 60), Color::red(), 0.02f)) << "the filled half";
    EXPECT_TRUE(Near(img.ColorAt(238, 60), Color::red(), 0.02f));
    EXPECT_TRUE(Near(img.ColorAt(242, 60), dark, 0.02f)) << "the unfilled half shows what is behind";
    EXPECT_TRUE(Near(img.ColorAt(400, 60), dark, 0.02f));
    EXPECT_TRUE(Near(img.ColorAt(520, 60), Color::green(), 0.02f)) << "the radial fill's first quarter";
    EXPECT_TRUE(Near(img.ColorAt(580, 120), dark, 0.02f)) << "and nothing past it";

    // The text: cyan glyphs in the first part of the line, white ones after it.
    int cyan = 0, white = 0;
    for (int y = 200; y < 320; ++y)
        for (int x = 40; x < 600; ++x) {
            Color c = img.ColorAt(x, y);
            if (Near(c, Color::cyan(), 0.1f)) ++cyan;
            if (Near(c, Color::white(), 0.1f)) ++white;
        }
    EXPECT_GT(cyan, 300) << "the tagged part is drawn in its colour";
    EXPECT_GT(white, 300) << "and the rest in the text's own";
}

#include "platform/billboard/billboard_service.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/camera/camera_brain.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/render/text_mesh.h"
#include "platform/billboard/billboard_surface.h"
#include "platform/services/service_clock.h"
#include "testing/fixed_ad_profiles.h"

namespace {

// The campaigns arrive 1 s after start-up; a picture half on screen for
// 0.5 s counts; pictures change every 10 s.
BillboardProfile FixedProfile() {
  BillboardProfile p = FixedBillboardProfile();
  p.campaigns = {"Kelp Cola", "Gull Air"};
  p.rotationSeconds = 10;
  p.minVisibleShare = 0.5;
  return p;
}

// A camera at the origin showing 10 units of height (5.625 of width on the
// default 720 x 1280 screen), and surfaces of 2 x 1 units.
class BillboardServiceThread : public ::testing::Test {
 protected:
  static constexpr double kFrame = 0.05;
  void SetUp() override {
    Debug::SetStderr(false);
    ServiceClock::Restart();  // each test's clock starts at 0, also when run in one process
    BillboardService::Configure(FixedProfile());
    engine = std::make_unique<Engine>();
    ServiceClock::AttachToEngine();
    camera = &GameObject::Create("Main Camera");
    camera->AddComponent<CameraBrain>();
    GameObject& view = GameObject::Create("View");
    view.transform().SetPosition({0, 0, -10});
    view.AddComponent<VirtualCamera>().orthographicSize = 5;
  }
  BillboardSurface& Surface(const char* name, Vec3 at) {
    GameObject& o = GameObject::Create(name);
    o.transform().SetPosition(at);
    return o.AddComponent<BillboardSurface>();
  }
  void StartService() {
    service.Start("key", BillboardMode::Mobile, false, {}, {});
    service.SetMainCamera(Handle<GameObject>(camera));
  }
  void Run(double seconds) { engine->RunFor(seconds, kFrame); }
  std::vector<std::string> Counted() const {
    std::vector<std::string> out;
    for (const BillboardImpression& i : service.Impressions())
      out.push_back(i.surface + ": " + i.campaign);
    return out;
  }

  BillboardService& service = BillboardService::Get();
  std::unique_ptr<Engine> engine;
  GameObject* camera = nullptr;
};

using Strings = std::vector<std::string>;

TEST_F(BillboardServiceThread, APictureCountsOnceWhenEnoughOfItIsOnScreenLongEnough) {
  Surface("Centre", {0, 0, 0});
  Surface("Edge", {2.7f, 0, 0});       // a little over half on screen
  Surface("Corner", {2.8125f, 5, 0});  // a quarter
  Surface("Away", {40, 0, 0});
  StartService();
  Run(0.95);
  EXPECT_TRUE(service.Pictures().empty());  // no campaigns yet
  Run(0.1);
  ASSERT_EQ(service.Pictures().size(), 4u);
  EXPECT_TRUE(Counted().empty());
  Run(0.5);
  EXPECT_EQ(Counted(), (Strings{"Centre: Kelp Cola", "Edge: Gull Air"}));
  Run(5.0);
  EXPECT_EQ(Counted().size(), 2u);  // once per picture
  Run(5.0);                         // the pictures have changed
  EXPECT_EQ(Counted(), (Strings{"Centre: Kelp Cola", "Edge: Gull Air", "Centre: Gull Air",
                                "Edge: Kelp Cola"}));
}

TEST_F(BillboardServiceThread, WithoutACameraOrAfterTerminateNothingCounts) {
  Surface("Centre", {0, 0, 0});
  service.Start("key", BillboardMode::Mobile, true, {"tcf", 1, "1YYN"}, {});
  Run(3.0);
  EXPECT_EQ(service.Pictures().size(), 1u);
  EXPECT_TRUE(Counted().empty());
  service.Terminate();
  service.SetMainCamera(Handle<GameObject>(camera));
  Run(3.0);
  EXPECT_FALSE(service.IsRunning());
  EXPECT_TRUE(service.Pictures().empty());
  EXPECT_TRUE(Counted().empty());
  // A start after Terminate runs again.
  StartService();
  Run(2.0);
  EXPECT_EQ(Counted().size(), 1u);
  ASSERT_EQ(service.Starts().size(), 2u);
  const BillboardStart first = service.Starts()[0];
  EXPECT_TRUE(first.restrictUserData);
  EXPECT_EQ(first.userData.consentString, "tcf");
  EXPECT_EQ(first.userData.gdprApplied, 1);
  EXPECT_EQ(first.userData.usPrivacy, "1YYN");
}

// The picture is a child of the surface, drawn with the scene: shown with
// the campaign's name once the campaigns arrive, changed with the rotation,
// hidden at Terminate.
TEST_F(BillboardServiceThread, TheSurfaceShowsTheCampaignsPictureUntilTerminate) {
  BillboardSurface& surface = Surface("Centre", {0, 0, 0});
  auto label = [&]() -> std::string {
    GameObject* picture = surface.gameObject().Find("AdPicture");
    if (!picture || !picture->activeInHierarchy()) return "";
    TextMesh* text = picture->Find("Label")->GetComponent<TextMesh>();
    return text ? text->text : "?";
  };
  StartService();
  Run(0.9);
  EXPECT_EQ(label(), "");
  Run(0.2);
  EXPECT_EQ(label(), "Kelp Cola");
  EXPECT_EQ(surface.picture(), "Kelp Cola");
  Run(10.0);
  EXPECT_EQ(label(), "Gull Air");
  service.Terminate();
  EXPECT_EQ(label(), "");
  EXPECT_EQ(surface.picture(), "");
}

TEST_F(BillboardServiceThread, AnEmptyKeyBringsNoCampaigns) {
  Surface("Centre", {0, 0, 0});
  service.Start("", BillboardMode::Mobile, false, {}, {});
  service.SetMainCamera(Handle<GameObject>(camera));
  Run(3.0);
  EXPECT_FALSE(service.HasCampaigns());
  EXPECT_TRUE(Counted().empty());
}

}  // namespace

/*
 * Presses the rating dialog at points taken from its own layout functions and reads the outcome
 * from ReviewService, whose static state links the dialog to the launched flow. The layout is
 * checked separately, with no flow running.
 */
#include "app/window/review_dialog.h"

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "platform/review/review_service.h"
#include "tests/app/window/phone_window.h"

namespace {

TEST(ReviewDialog, StarsArePickedAndCloseEndsTheLaunchedFlow) {
  Debug::SetStderr(false);
  ReviewProfile instant;
  instant.requestLatencySeconds = 0;
  ReviewService::Configure(instant);
  ReviewService::SetInteractive(true);
  ReviewDialog dialog;
  // No flow is launched yet, so the same press that picks a star below is left untaken.
  EXPECT_FALSE(dialog.HandlePress(ReviewDialog::Star(2, kW, kH).center(), kW, kH));

  ReviewManager manager;
  auto flow = manager.RequestReviewFlowAsync();
  ASSERT_TRUE(flow->IsDone());
  auto launch = manager.LaunchReviewFlowAsync(flow->GetResult());
  ASSERT_TRUE(ReviewService::DialogOpen());
  EXPECT_TRUE(dialog.HandlePress(ReviewDialog::Star(2, kW, kH).center(), kW, kH));
  // Star indices start at 0, so index 2 is the third star and gives a rating of 3.
  EXPECT_EQ(ReviewService::DialogStars(), 3);
  // A press outside the card is taken too: the dialog is modal.
  EXPECT_TRUE(dialog.HandlePress({5, 5}, kW, kH));
  EXPECT_FALSE(launch->IsDone());
  EXPECT_TRUE(dialog.HandlePress(ReviewDialog::CloseButton(kW, kH).center(), kW, kH));
  EXPECT_FALSE(ReviewService::DialogOpen());
  EXPECT_TRUE(launch->IsDone());
  EXPECT_EQ(launch->Error(), ReviewErrorCode::NoError);
  // The setting is static and would otherwise carry over into later tests in this process.
  ReviewService::SetInteractive(false);
}

TEST(ReviewDialog, TheStarsAndTheCloseButtonLieInsideTheCard) {
  const Rect card = ReviewDialog::Card(kW, kH);
  auto inside = [&](const Rect& r) { return card.Contains(r.min) && card.Contains(r.max); };
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(inside(ReviewDialog::Star(i, kW, kH))) << i;
  EXPECT_TRUE(inside(ReviewDialog::CloseButton(kW, kH)));
  EXPECT_FALSE(ReviewDialog::Star(0, kW, kH).Contains(ReviewDialog::Star(1, kW, kH).center()));
}

}  // namespace

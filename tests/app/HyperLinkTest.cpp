/*
 * Tests the link control: its colour from hover, focus and visited state under its style flags,
 * and the address and text filling each other when either is empty. Opening is checked through
 * injected shell and browser openers, with the browser tried after the shell fails, as are the
 * error texts for opener result codes. The openers are static, so the last test resets them to
 * null.
 */
#include <gtest/gtest.h>

#include "app/HyperLink.h"

namespace {

TEST(HyperLink, ColoursFollowHoverActiveAndVisited) {
  CHyperLink link;
  EXPECT_EQ(link.Style(), 21u);
  EXPECT_EQ(link.TextColour(), (LinkColour{0, 0, 255}));
  // Hovering alone leaves the colour unchanged until kUseHover is set.
  link.OnMouseMove(true);
  EXPECT_EQ(link.TextColour(), (LinkColour{0, 0, 255}));  // hover colour only with bit 1
  link.ModifyStyle(0, CHyperLink::kUseHover);
  EXPECT_EQ(link.TextColour(), (LinkColour{255, 0, 0}));
  link.OnMouseMove(false);
  // The mouse leaves first so hover no longer applies; focus then selects the active colour.
  link.OnSetFocus();
  EXPECT_EQ(link.TextColour(), (LinkColour{0, 128, 128}));
  // With the active colour turned off, the visited colour shows while the control still has focus.
  link.ModifyStyle(0, CHyperLink::kNoActiveColour);
  link.SetVisited(true);
  EXPECT_EQ(link.TextColour(), (LinkColour{128, 0, 128}));
}

TEST(HyperLink, AddressAndTextFillEachOther) {
  CHyperLink link;
  std::string text = "https://example.org/";
  // With no address set, the attached text becomes the address; with an address and empty text,
  // the address is written into the text string.
  link.Attach(text);
  EXPECT_EQ(link.Address(), "https://example.org/");
  CHyperLink other;
  other.SetAddress("https://example.net/");
  std::string empty;
  other.Attach(empty);
  EXPECT_EQ(empty, "https://example.net/");
}

TEST(HyperLink, OpensOnButtonUpFallsBackAndReportsFailure) {
  std::vector<std::string> calls;
  // A shell result of 2 makes the control try the browser, and a browser result of 42 counts as
  // success and marks the link visited.
  int shellResult = 2, browserResult = 42;
  CHyperLink::SetOpeners(
      [&](const std::string& a) { calls.push_back("shell " + a); return shellResult; },
      [&](const std::string& a) { calls.push_back("browser " + a); return browserResult; });
  CHyperLink link;
  link.SetAddress("https://example.org/");
  std::vector<std::string> errors;
  link.ShowError = [&](const std::string& m) { errors.push_back(m); };
  EXPECT_TRUE(link.OnLButtonDown());  // takes the focus (bit 4)
  EXPECT_TRUE(calls.empty());         // opens on button up (bit 3 clear)
  link.OnLButtonUp();
  EXPECT_EQ(calls, (std::vector<std::string>{"shell https://example.org/", "browser https://example.org/"}));
  EXPECT_TRUE(link.Visited());
  // Shell 2 then browser 31 fails, so ShowError gets the text for 31 and the link stays unvisited.
  browserResult = 31;
  CHyperLink failing;
  failing.ShowError = link.ShowError;
  EXPECT_TRUE(failing.OnKey(' '));
  EXPECT_EQ(errors, std::vector<std::string>{
                        "Can't open link:\n\nThere is no application associated\nwith the given filename extension."});
  EXPECT_FALSE(failing.Visited());
  // Only space opens the link; other keys are not handled and return false.
  EXPECT_FALSE(failing.OnKey('a'));
  CHyperLink::SetOpeners(nullptr, nullptr);
}

TEST(HyperLink, ErrorTexts) {
  EXPECT_EQ(HyperLinkErrorText(2), "The specified file was not found.");
  EXPECT_EQ(HyperLinkErrorText(26), "A sharing violation occurred. ");
  // A code with no known text is reported with its number.
  EXPECT_EQ(HyperLinkErrorText(99), "Unknown Error (99) occurred.");
}

}  // namespace

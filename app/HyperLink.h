// CHyperLink: a static text that behaves as a web link (colours, underline, hand cursor, tooltip)
// and opens its address when clicked. The logic is here; HyperLinkCtrl.h is its wx view.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct LinkColour {
  uint8_t red, green, blue;
  bool operator==(const LinkColour&) const = default;
};

class CHyperLink {
 public:
  enum Style : uint32_t {
    kUnderline = 1,
    kUseHover = 2,
    kAutoSize = 4,
    kDownClick = 8,
    kGetFocusOnClick = 16,
    kNoHandCursor = 32,
    kNoActiveColour = 64,
  };
  // Shared by every link of the process.
  static LinkColour s_link, s_active, s_visited, s_hover;
  // Opens an address; answers a result code above 32 on success, else an error code.
  using Opener = std::function<int(const std::string& address)>;
  // The shell's "open", then the program registered for web pages.
  static void SetOpeners(Opener shell, Opener browser);

  // On attaching to a window with this text: the address and the text fill each other in.
  void Attach(std::string& windowText);
  LinkColour TextColour() const;

  // Mouse and keyboard; each answers true when the control must be redrawn.
  bool OnMouseMove(bool insideClient);
  // The window to take the focus when this answers true (bit 4).
  bool OnLButtonDown();
  void OnLButtonUp();
  void OnSetFocus() { m_active = true; }
  void OnKillFocus() { m_active = false; }
  // True when the key was the Space key and the link was opened.
  bool OnKey(int key);

  // Opens the address. A failure calls the error function with "Can't open link:\n\n" + its text.
  bool Open();
  std::function<void(const std::string& message)> ShowError;

  void SetAddress(std::string address) { m_address = std::move(address); }
  const std::string& Address() const { return m_address; }
  void SetVisited(bool visited) { m_visited = visited; }
  bool Visited() const { return m_visited; }
  void ModifyStyle(uint32_t remove, uint32_t add) { m_style = (m_style & ~remove) | add; }
  uint32_t Style() const { return m_style; }
  bool Over() const { return m_over; }
  bool Active() const { return m_active; }

 private:
  bool m_active = false;
  bool m_over = false;
  bool m_visited = false;
  uint32_t m_style = kUnderline | kAutoSize | kGetFocusOnClick;  // 21
  std::string m_address;
};

// The text for an opener's error code.
std::string HyperLinkErrorText(int code);

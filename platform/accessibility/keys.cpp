/*
 * Turns a display key event into the struct the registry's device-event controller takes.
 * keyString picks the string a screen reader reads, and appendDeviceEvent writes the struct's
 * fields in order around it. keyString prefers the event's own text when that text is printable or
 * Control is held. Otherwise it uses the keysym's name from the table, and failing that it uses
 * the text as valid UTF-8. The struct's last boolean is computed from the chosen string with the
 * same printable test.
 */
#include "platform/accessibility/keys.h"

#include <utility>

#include "platform/accessibility/utf8.h"

namespace accessibility {
namespace {

// Values for the struct's first field: press is 0 and release is 1; every event type other than
// KeyUp is sent as a press.
constexpr uint32_t kKeyPressed = 0, kKeyReleased = 1;
// Bit 2 of keyState is tested as Control, so a key pressed with Control reports its text even when
// that text is not printable.
constexpr unsigned kControlMask = 1u << 2;

// The names of the keysyms that type nothing printable.
constexpr std::pair<unsigned, const char*> kKeysymNames[] = {
    {0x0020, "space"},        {0xff08, "BackSpace"},
    {0xff09, "Tab"},          {0xff0d, "Return"},
    {0xff13, "Pause"},        {0xff14, "Scroll_Lock"},
    {0xff1b, "Escape"},       {0xff50, "Home"},
    {0xff51, "Left"},         {0xff52, "Up"},
    {0xff53, "Right"},        {0xff54, "Down"},
    {0xff55, "Page_Up"},      {0xff56, "Page_Down"},
    {0xff57, "End"},          {0xff61, "Print"},
    {0xff63, "Insert"},       {0xff67, "Menu"},
    {0xff7f, "Num_Lock"},     {0xff8d, "KP_Enter"},
    {0xff95, "KP_Home"},      {0xff96, "KP_Left"},
    {0xff97, "KP_Up"},        {0xff98, "KP_Right"},
    {0xff99, "KP_Down"},      {0xff9a, "KP_Page_Up"},
    {0xff9b, "KP_Page_Down"}, {0xff9c, "KP_End"},
    {0xff9d, "KP_Begin"},     {0xff9e, "KP_Insert"},
    {0xff9f, "KP_Delete"},    {0xffaa, "KP_Multiply"},
    {0xffab, "KP_Add"},       {0xffad, "KP_Subtract"},
    {0xffae, "KP_Decimal"},   {0xffaf, "KP_Divide"},
    {0xffb0, "KP_0"},         {0xffb1, "KP_1"},
    {0xffb2, "KP_2"},         {0xffb3, "KP_3"},
    {0xffb4, "KP_4"},         {0xffb5, "KP_5"},
    {0xffb6, "KP_6"},         {0xffb7, "KP_7"},
    {0xffb8, "KP_8"},         {0xffb9, "KP_9"},
    {0xffbe, "F1"},           {0xffbf, "F2"},
    {0xffc0, "F3"},           {0xffc1, "F4"},
    {0xffc2, "F5"},           {0xffc3, "F6"},
    {0xffc4, "F7"},           {0xffc5, "F8"},
    {0xffc6, "F9"},           {0xffc7, "F10"},
    {0xffc8, "F11"},          {0xffc9, "F12"},
    {0xffe1, "Shift_L"},      {0xffe2, "Shift_R"},
    {0xffe3, "Control_L"},    {0xffe4, "Control_R"},
    {0xffe5, "Caps_Lock"},    {0xffe7, "Meta_L"},
    {0xffe8, "Meta_R"},       {0xffe9, "Alt_L"},
    {0xffea, "Alt_R"},        {0xffeb, "Super_L"},
    {0xffec, "Super_R"},      {0xfe03, "ISO_Level3_Shift"},
    {0xffff, "Delete"},
};

// Only the first byte is tested: it must be above space and not DEL. So "a" is printable, while "
// ", "\t", "\x7f" and "" are not, which sends space to its table name. Bytes from 0x80 up count as
// printable, so UTF-8 text passes on its lead byte.
bool printable(const std::string& text) {
    if (text.empty()) return false;
    const auto first = static_cast<unsigned char>(text[0]);
    return first > 0x20 && first != 0x7f;
}

}  // namespace

// The order matters. Printable text, or non-empty text with Control held, beats the table. A
// non-printable key with a table entry gets its name, so keysym 0xff0d with text "\r" gives
// "Return". Anything else gives its text, which may be empty.
std::string keyString(const display::Event& key) {
    if (printable(key.text) || (!key.text.empty() && (key.keyState & kControlMask)))
        return validUtf8(key.text);
    // A linear scan, since the table is not sorted: 0xfe03 sits near the end.
    for (auto [keysym, name] : kKeysymNames)
        if (keysym == key.keysym) return name;
    return validUtf8(key.text);
}

void appendDeviceEvent(DBusMessageIter& iter, const display::Event& key) {
    const std::string string = keyString(key);
    DBusMessageIter event;
    dbus_message_iter_open_container(&iter, DBUS_TYPE_STRUCT, nullptr, &event);
    appendUint(event, key.type == display::Event::Type::KeyUp ? kKeyReleased : kKeyPressed);
    appendInt(event, static_cast<int32_t>(key.keysym));
    // The interface definition says two uint32, but the registry reads the
    // hardware code and the modifiers as int16, as toolkits' bridges send
    // them, and refuses anything else.
    const auto hardwareCode = static_cast<dbus_int16_t>(key.keycode);
    const auto modifiers = static_cast<dbus_int16_t>(key.keyState & 0xFFFF);
    dbus_message_iter_append_basic(&event, DBUS_TYPE_INT16, &hardwareCode);
    dbus_message_iter_append_basic(&event, DBUS_TYPE_INT16, &modifiers);
    // The millisecond time is truncated to int32, so it turns negative once it passes 2^31 ms,
    // about 24.8 days.
    appendInt(event, static_cast<int32_t>(key.timeMs));
    appendString(event, string);
    // A toolkit's bridge calls any string that starts printable text.
    appendBool(event, printable(string));
    // The struct is closed only after all seven fields are in, matching the (uinnisb) layout in
    // order.
    dbus_message_iter_close_container(&iter, &event);
}

}  // namespace accessibility

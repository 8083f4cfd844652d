#pragma once

// The visual-state numbers and platform key codes every screen shares.
namespace look {
inline constexpr int Rest = 1; // normal, not selected, not playing
inline constexpr int Active = 2; // highlighted, selected, staked, animating, playing
} // namespace look

// Platform key codes: digits and keypad digits run in order from their zero.
namespace keycode {
inline constexpr int Enter = 13;
inline constexpr int Escape = 27;
inline constexpr int Space = 32;
inline constexpr int Digit0 = 48;
inline constexpr int LetterA = 65;
inline constexpr int Keypad0 = 96;
inline constexpr int Unknown = -1;
} // namespace keycode

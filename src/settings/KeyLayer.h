#pragma once
// The two layers of the keys as the function view shows them: the normal layer, or the functions
// played with Fn held. In the Fn layer only the keys with a place in the keyboard's Fn table can
// be given a function; the others are shown dimmed.
struct ProfileRecord;

enum class KeyLayer { Normal, Fn };

// Whether the function view frames key k of profile in layer: in the normal layer a key that
// differs from its default in either layer (IsKeyChanged); in the Fn layer a key with a table
// slot whose Fn function differs from its Fn default. False for an index outside the table.
bool KeyFramed(const ProfileRecord &profile, int k, KeyLayer layer);

// Whether the function view dims key k of profile in layer: in the Fn layer, a key without a slot
// of the keyboard's Fn table (HasKeyboardFnSlot). Never in the normal layer.
bool KeyDimmed(const ProfileRecord &profile, int k, KeyLayer layer);

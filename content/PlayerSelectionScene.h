// The "PlayerSelection" scene: the epic characters one at a time on a turntable in the player's
// faction, with their stat bars, required level, name and unlock price, paged with "<" / ">".
// Objects are named after the fields that refer to them and buttons after the operation they
// call (Next, Previous, PriceButton, UnlockEpic, PlayLevel, BackBtn), so that scripts and tests
// find them by name.
#pragma once

namespace game {

class Tarn_PlayerSelection;

Tarn_PlayerSelection* BuildPlayerSelectionScene();
// Registers the scene under its name and build index (idempotent).
void RegisterPlayerSelectionScene();

}  // namespace game

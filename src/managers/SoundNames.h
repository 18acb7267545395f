/*
 * Gives each sound one compile-time name for its file, then gathers those names in kTable so that
 * code can walk them without listing them again. The constants are pointers to string literals and
 * the table copies the pointers, so a file name changed in its constant changes in the table too.
 * Constants and table entries stand in the same order, but nothing enforces this: a new sound
 * needs its constant, its place in the table and a larger array size. Being inline, the constants
 * can be included by many source files and still have one definition.
 */
#pragma once
// Every music and effect the game plays, by its file name (base name + ".mp3"). Code always plays these
// constants, never a bare base name.

#include <array>

namespace Sound {

// The two music names hold indices 0 and 1 of kTable and the other names start at index 2;
// inserting an entry ahead of them shifts every later index.
inline constexpr const char* kGameMusic = "game-rvk.mp3";
inline constexpr const char* kMenuMusic = "menu-rvk.mp3";
inline constexpr const char* kButtonClick = "button_click.mp3";
inline constexpr const char* kDialogSlideIn = "dialog_slide_in.mp3";
inline constexpr const char* kDialogSlideOut = "dialog_slide_out.mp3";
inline constexpr const char* kMatchInvalid = "match_invalid.mp3";
// The "-rvk" ending is part of the file name, here as in kLose and both music names; without it
// the name refers to a different file.
inline constexpr const char* kWin = "win-rvk.mp3";
inline constexpr const char* kLose = "lose-rvk.mp3";
inline constexpr const char* kChocolateDrop = "chocolate_drop.mp3";
inline constexpr const char* kBreakBubble = "break_bubble.mp3";
inline constexpr const char* kUsingLeftMoves = "using_left_moves.mp3";
// The five voice files start with a capital V, and a case-sensitive file system finds them only in
// this exact spelling.
inline constexpr const char* kVoFantastic = "Vo_Fantastic.mp3";
inline constexpr const char* kVoGreat = "Vo_Great.mp3";
inline constexpr const char* kVoAmazing = "Vo_Amazing.mp3";
inline constexpr const char* kVoSuperb = "Vo_Superb.mp3";
inline constexpr const char* kVoSorvelle = "Vo_Sorvelle.mp3";
inline constexpr const char* kMatch3 = "match_3.mp3";
inline constexpr const char* kMatch4 = "match_4.mp3";
inline constexpr const char* kMatchTL = "match_TL.mp3";
inline constexpr const char* kMatchLine = "match_line.mp3";
inline constexpr const char* kBombEffect = "bomb_effect.mp3";
inline constexpr const char* kLineBlastEffect = "line_blast_effect.mp3";
inline constexpr const char* kDonutEffect = "donut_effect.mp3";
inline constexpr const char* kDoubleDonutEffect = "double_donut_effect.mp3";
inline constexpr const char* kFreeSwitcher = "free_switcher.mp3";
inline constexpr const char* kShuffle = "shuffle.mp3";
inline constexpr const char* kHammer = "hammer.mp3";
inline constexpr const char* kMagicWand = "magic_wand.mp3";
inline constexpr const char* kLollipopDestroyed1 = "lollipop_destroyed_1.mp3";
inline constexpr const char* kLollipopDestroyed2 = "lollipop_destroyed_2.mp3";
inline constexpr const char* kCheeseDisappear = "cheese_disappear.mp3";
// Two animation kinds play the same chain sound.
inline constexpr const char* kChainDisappear = "chain_disappear.mp3";
// Copies the pointer instead of repeating the literal, so both names stay on the same file and
// compare equal as pointers. Each has its own slot in kTable (indices 31 and 32), so the 58
// entries name 57 different files and a loop over the table meets this one twice.
inline constexpr const char* kChainDisappear2 = kChainDisappear;
inline constexpr const char* kCoinsDrop = "coins_drop.mp3";
inline constexpr const char* kUnlocker = "unlocker.mp3";
inline constexpr const char* kWaffleDisappear = "waffle_disappear.mp3";
inline constexpr const char* kIceCoverDisappear = "ice_cover_disappear.mp3";
inline constexpr const char* kIceAppear = "ice_appear.mp3";
inline constexpr const char* kStarCollected = "star_collected.mp3";
inline constexpr const char* kStarEarned = "star_earned.mp3";
inline constexpr const char* kLevelUnlocked = "level_unlocked.mp3";
inline constexpr const char* kLevelStart = "level_start.mp3";
inline constexpr const char* kItemAdded = "item_added.mp3";
inline constexpr const char* kBossAttacked = "boss_attacked.mp3";
inline constexpr const char* kBossDisappear = "boss_disappear.mp3";
inline constexpr const char* kBossGainHp = "boss_gain_hp.mp3";
inline constexpr const char* kBossIdle = "boss_idle.mp3";
inline constexpr const char* kBossShell = "boss_shell.mp3";
inline constexpr const char* kBossBecomeShell = "boss_become_shell.mp3";
inline constexpr const char* kPenguinAppear = "penguin_appear.mp3";
inline constexpr const char* kPenguinDisappear = "penguin_disappear.mp3";
inline constexpr const char* kPenguinJump = "penguin_jump.mp3";
inline constexpr const char* kPenguinVictory = "penguin_victory.mp3";
inline constexpr const char* kCreatureDisappear = "creature_disappear.mp3";
inline constexpr const char* kCreatureEat = "creature_eat.mp3";
inline constexpr const char* kStepBombExplode = "step_bomb_explode.mp3";
inline constexpr const char* kCardsGathering = "cards_gathering.mp3";
// Last entry of kTable, index 57. With the size fixed at 58, one initialiser too many fails to
// compile, but one too few leaves a null pointer at the end of the table.
inline constexpr const char* kCardsSpreading = "cards_spreading.mp3";

// The whole table in its fixed order (music first).
inline constexpr std::array<const char*, 58> kTable = {
    kGameMusic,        kMenuMusic,         kButtonClick,        kDialogSlideIn,      kDialogSlideOut,
    kMatchInvalid,     kWin,               kLose,               kChocolateDrop,      kBreakBubble,
    kUsingLeftMoves,   kVoFantastic,       kVoGreat,            kVoAmazing,          kVoSuperb,
    kVoSorvelle,       kMatch3,            kMatch4,             kMatchTL,            kMatchLine,
    kBombEffect,       kLineBlastEffect,   kDonutEffect,        kDoubleDonutEffect,  kFreeSwitcher,
    kShuffle,          kHammer,            kMagicWand,          kLollipopDestroyed1, kLollipopDestroyed2,
    kCheeseDisappear,  kChainDisappear,    kChainDisappear2,    kCoinsDrop,          kUnlocker,
    kWaffleDisappear,  kIceCoverDisappear, kIceAppear,          kStarCollected,      kStarEarned,
    kLevelUnlocked,    kLevelStart,        kItemAdded,          kBossAttacked,       kBossDisappear,
    kBossGainHp,       kBossIdle,          kBossShell,          kBossBecomeShell,    kPenguinAppear,
    kPenguinDisappear, kPenguinJump,       kPenguinVictory,     kCreatureDisappear,  kCreatureEat,
    kStepBombExplode,  kCardsGathering,    kCardsSpreading,
};

}  // namespace Sound

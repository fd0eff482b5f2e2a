/*
 * Binds the menu engine's hooks to the running program, so that keys go on to the dispatcher and
 * the latch, key-review and last-key hooks work on one shared keyboard state. The hooks keep
 * references, so the program and the game must outlive them.
 */
#include "menus/program_menus.h"

#include "app/program.h"
#include "input/key_dispatcher.h"

namespace vellumar::menus {

MenuHooks ProgramMenuHooks(Program& program, Game& game) {
    MenuHooks hooks;
    KeyboardState& keyboard = program.Keyboard;
    hooks.formKeyDown = [&program, &game](int16_t keyCode, int16_t shift) {
        DispatchKey(program, game, keyCode, shift);
    };
    // Looks the keyboard's own hook up at each call, so one set later still takes effect.
    hooks.quit = [&keyboard] {
        if (keyboard.Hooks.Quit) keyboard.Hooks.Quit();
    };
    hooks.stopSpeech = [&keyboard] {
        if (keyboard.Hooks.StopSpeech) keyboard.Hooks.StopSpeech();
    };
    hooks.vlrKeyLatched = [&keyboard] { return keyboard.VlrKeyLatch != 0; };
    hooks.setVlrKeyLatched = [&keyboard](bool latched) { keyboard.VlrKeyLatch = latched ? -1 : 0; };
    hooks.recordLastKey = [&keyboard](int16_t keyCode, int16_t shift) {
        // Saved before the next line overwrites it.
        keyboard.PreviousKeyPress = keyboard.LastKeyPress;
        keyboard.LastKeyPress = {keyCode, shift};
    };
    hooks.keyReviewMode = [&keyboard] { return keyboard.KeyReviewMode != 0; };
    return hooks;
}

} // namespace vellumar::menus

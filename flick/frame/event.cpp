/*
 * event.cpp - from a key event of the main window to a command.
 *
 * Xkcode turns the key event held in theEvent into the keysym and the
 * shifted modifier part of a key code; gkeys runs the command bound to it
 * (command table in commands/keys.cpp).
 *
 * Lock keys do not count as modifiers: Caps Lock and the modifier that
 * the server maps Num Lock to are left out of the state, so that the keys
 * keep working while a lock is on.  The alt flag kb.aky is 32 while an Alt
 * key is held; every other key press checks that an Alt key is really
 * down, so a flag left behind by an Alt released in another window does not
 * keep every key dead.
 */
#include "xframe.h"

#include <X11/keysym.h>

namespace {

/* The modifier bits (Mod1..Mod5) bound to the Num Lock key, 0 if none. */
unsigned numlock_mask(void)
{
    KeyCode nl = XKeysymToKeycode(theDisplay, XK_Num_Lock);
    if (nl == 0)
        return 0;
    XModifierKeymap *map = XGetModifierMapping(theDisplay);
    if (map == nullptr)
        return 0;
    unsigned mask = 0;
    for (int m = 0; m < 8; m++)
        for (int k = 0; k < map->max_keypermod; k++)
            if (map->modifiermap[m * map->max_keypermod + k] == nl)
                mask |= 1u << m;
    XFreeModifiermap(map);
    return mask;
}

/* Whether an Alt key is down at this moment. */
bool alt_down(void)
{
    char keys[32];
    XQueryKeymap(theDisplay, keys);
    const KeySym alts[] = {XK_Alt_L, XK_Alt_R};
    for (KeySym ks : alts) {
        KeyCode kc = XKeysymToKeycode(theDisplay, ks);
        if (kc != 0 && (keys[kc / 8] & (1 << (kc % 8))))
            return true;
    }
    return false;
}

} // namespace

/*
 * Xkcode - decodes theEvent (a KeyPress or KeyRelease).
 * Returns in *key the keysym at index 0 of the key (unshifted), and in
 * *meta (state | aky) << 16 with the lock bits left out; both 0 for a
 * release.
 */
void Xkcode(Keyboard &kb, long *key, long *meta)
{
    long &aky = kb.aky;
    XKeyEvent *ev = &theEvent.xkey;
    bool press = theEvent.type == KeyPress;

    *key = static_cast<long>(XLookupKeysym(ev, 0));
    if (*key == XK_Alt_L || *key == XK_Alt_R)
        aky = press ? 32 : 0;
    else if (press && aky != 0 && !alt_down())
        aky = 0;

    unsigned state = ev->state;
    if (press)
        state &= ~(LockMask | numlock_mask());
    *meta = static_cast<long>(state | static_cast<unsigned>(aky)) << 16;

    if (!press) {
        *key = 0;
        *meta = 0;
    }
}

/* gkeys - runs the command of the key event in theEvent; non-zero asks the
 * main loop to redraw. */
int gkeys(Viewer &v, Keyboard &kb)
{
    long key, meta;
    Xkcode(kb, &key, &meta);
    return gcommand(v, key | meta);
}

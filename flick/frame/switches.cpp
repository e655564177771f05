/*
 * switches.cpp - the viewer's table of switches, pointing at the fields
 * of the Switches record that owns their values.
 */
#include "switches.h"

Switches::Switches()
    : table{
          {"-f", "filename ...", 1, 0, &File},
          {"-png", "file.png", 1, 0, &PngFile},
          {"-mode", "raw|reduced|transformed", 1, 0, &ModeName},
          {"-keys", "", 0, 0, &KeysFlag},
          {"-classic", "", 0, 0, &ClassicFlag},
          {"-withsky", "", 0, 0, &WithSkyFlag},
          {"-light", "", 0, 0, &LightFlag},
          {"-fresh", "", 0, 0, &FreshFlag},
          {"-session", "file.session.json", 1, 0, &SessionFile},
          {"-interval", "seconds", 1, 0, &Interval},
      }
{
}

#ifndef qorLogicIds_h
#define qorLogicIds_h

/** Fixed command ids of the application shell that the framework's id table prints no name for. */
enum qorLogicId
{
  MENU_WINDOW_NEXT = 4004,
  MENU_WINDOW_PREVIOUS = 4006,
  MENU_HELP_ABOUT = 10071,
  MENU_HELP_INDEX = 10074,
  TILE_WINDOW_CASCADE = 10185,
  TILE_WINDOW_HORIZONTAL = 10186,
  TILE_WINDOW_VERTICAL = 10187,
  CREATE_SNAPSHOT = 10189,
  MANAGE_SNAPSHOT = 10190
};

#endif

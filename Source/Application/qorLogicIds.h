#ifndef qorLogicIds_h
#define qorLogicIds_h

/** Fixed command ids of the application shell that the framework's id table prints no name for. */
enum qorLogicId
{
  MENU_WINDOW_NEXT = 4004,
  MENU_WINDOW_PREVIOUS = 4006,
  MENU_HELP_ABOUT = 10071,
  MENU_HELP_INDEX = 10074,
  /** A node's material is to be chosen; the flag: from its tags. */
  VME_CHOOSE_MATERIAL = 10097,
  /** Query: the event's object becomes the current positional event router. */
  PER_GET = 10115,
  /** Every view re-renders. */
  CAMERA_UPDATE_ALL = 10141,
  TILE_WINDOW_CASCADE = 10185,
  TILE_WINDOW_HORIZONTAL = 10186,
  TILE_WINDOW_VERTICAL = 10187,
  CREATE_SNAPSHOT = 10189,
  MANAGE_SNAPSHOT = 10190,
  /** Query: the event's text becomes the project file's name. */
  PROJECT_FILE_NAME = 10191,
  WIZARD_RUN_STARTING = 10192,
  /** The running wizard goes on; the flag: whether its step succeeded. */
  WIZARD_RUN_CONTINUE = 10193,
  WIZARD_RUN_TERMINATED = 10194,
  /** The view labelled with the event's text is brought forward, or made. */
  WIZARD_REQUIRED_VIEW = 10195,
  /** The view labelled with the event's text is closed. */
  WIZARD_DELETE_VIEW = 10196,
  WIZARD_OP_RUN_BY_NAME = 10197,
  WIZARD_UPDATE_TITLE = 10198,
  WIZARD_OP_RUN = 10199,
  WIZARD_OP_DELETE = 10200,
  WIZARD_OP_NEW = 10201,
  WIZARD_RUN_NEXT = 10202,
  WIZARD_RELOAD_XDL = 10203,
  WIZARD_INFORMATION_BOXES_SET = 10204,
  WIZARD_INFORMATION_BOXES_GET = 10205,
  /** The i-th wizard plugged into the wizard manager has this id plus i. */
  WIZARD_MENU_FIRST = 10206,
  /** A wizard's menu item was chosen; its id is the event's argument. */
  WIZARD_MENU_ID = 11190,
  /** Runs the item of the operations menu whose text is the event's text. */
  OP_RUN_BY_MENU_LABEL = 13203
};

#endif

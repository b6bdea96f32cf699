#ifndef qorOpIds_h
#define qorOpIds_h

/** Fixed ids of the operations that the framework's id table prints no name for. */
enum qorOpId
{
  /** Run an operation without panel, context or announcement (the operation as payload). */
  OP_EXEC = 10159,
  /** Edit menu: move the selected node under another parent. */
  OP_REPARENT_TO = 12199,
  /** Edit menu: add an empty group under the selected node. */
  OP_CREATE_GROUP = 12200,
  /** The menu id of the first registered operation; the others follow in registration order. */
  OP_FIRST_TEMPLATE = 12203,
  /** The menu id of the last operation that can be registered. */
  OP_LAST_TEMPLATE = 12391
};

#endif

#ifndef appPlanningLookups_h
#define appPlanningLookups_h

#include "qorResult.h"

#include <vector>

class qorObserver;
class qorVME;
class qorVMEGroup;

/**
  The vocabulary the planning parts share through the data tree (tag, link and fixed node
  names) and the look-ups that find the volume and the prostheses of a planning, asking the
  user to choose when a kind is present more than once.
*/

/** @name Tags of the tree root and of the imported volume */
///@{
/** String: "Left" or "Right", the side operated on. */
inline constexpr char APP_TAG_SIDE_PROSTHESIS[] = "SideProsthesis";
inline constexpr char APP_SIDE_LEFT[] = "Left";
inline constexpr char APP_SIDE_RIGHT[] = "Right";
inline constexpr char APP_TAG_PATIENTS_NAME[] = "PatientsName";
inline constexpr char APP_TAG_PATIENTS_SEX[] = "PatientsSex";
inline constexpr char APP_TAG_PATIENTS_WEIGHT[] = "PatientsWeight";
/** String: YYYYMMDD. */
inline constexpr char APP_TAG_PATIENTS_BIRTH_DATE[] = "PatientsBirthDate";
/** String "NATURAL" on imported nodes. */
inline constexpr char APP_TAG_VME_NATURE[] = "VME_NATURE";
/** Numeric 0: the side bar's tree does not list the node. */
inline constexpr char APP_TAG_VISIBLE_IN_THE_TREE[] = "VISIBLE_IN_THE_TREE";
///@}

/** @name Tags of prosthesis and component nodes and of model documents */
///@{
/** Numeric: 0 acetabular, 1 femoral; a node without it is femoral. */
inline constexpr char APP_TAG_PROSTHESIS_TYPE[] = "PROSTHESIS_TYPE";
inline constexpr char APP_TAG_MANUFACTURE_NAME[] = "MANUFACTURE_NAME";
/** String: the model as the database lists it (femoral: with its side suffix). */
inline constexpr char APP_TAG_MODEL_NAME[] = "MODEL_NAME";
/** String: the size whose geometry a component holds. */
inline constexpr char APP_TAG_SIZE_NAME[] = "SIZE_NAME";
/** Numeric: the model's bending angle, on any node of a model document. */
inline constexpr char APP_TAG_BENDING_ANGLE[] = "PROSTESIS_BENDING_ANGLE";
/** String "true" or "false". */
inline constexpr char APP_TAG_PROSTHESIS_LOCKED[] = "PROSTHESIS_LOCKED";
/** Numeric, on a model node: non-zero turns the first component by 180 degrees about z. */
inline constexpr char APP_TAG_MODEL_MIRROR_FLAG[] = "MODEL_MIRROR_FLAG";
/** On the component nodes of a model document (its value is not read). */
inline constexpr char APP_TAG_COMPONENT_VISIBILITY[] = "KAVOR_COMPONENT_VISIBILITY";
/** String, on a size node: the bare name of its encrypted geometry file. */
inline constexpr char APP_TAG_DB_DATA_FILE[] = "KAVOR_DB_DATA_FILE";
/** String, on a model node: "Acetabular" or "Femoral". */
inline constexpr char APP_TAG_MODEL_COMPONENT_TYPE[] = "MODEL_COMPONENT_TYPE";
inline constexpr char APP_COMPONENT_TYPE_ACETABULAR[] = "Acetabular";
inline constexpr char APP_COMPONENT_TYPE_FEMORAL[] = "Femoral";
///@}

/** @name Links between planning nodes */
///@{
/** From a prosthesis to the volume it was built on. */
inline constexpr char APP_LINK_VOLUME[] = "VOLUME";
/** From a prosthesis to its model node in its copy of the model document. */
inline constexpr char APP_LINK_MODEL_DATA[] = "Model_Data";
/** From a prosthesis to its rotation reference node. */
inline constexpr char APP_LINK_ROTATION_REFERENCE[] = "ROT_REFSYS";
/** From a component to its node in the copy of the model document. */
inline constexpr char APP_LINK_COMPONENT_IN_DB[] = "Component_In_DB";
///@}

/** @name Fixed node names */
///@{
/** The group of the measure images below the root. */
inline constexpr char APP_NODE_MEASURES[] = "Measures";
/** The group of the snapshot images. */
inline constexpr char APP_NODE_SNAPSHOTS[] = "Snapshots";
/** A new prosthesis node before its model is chosen. */
inline constexpr char APP_NODE_PROSTHESIS[] = "Prosthesis";
/** The copy of a model document under its prosthesis node. */
inline constexpr char APP_NODE_PROSTHESIS_MODEL[] = "Prosthesis Model";
///@}

/** How a look-up treats one kind of node. */
enum appLookupMode
{
  /** Exactly one node is needed; none is a failure. */
  APP_LOOKUP_REQUIRED = 0,
  /** The kind is not looked up; its out node is left untouched. */
  APP_LOOKUP_SKIPPED = 1,
  /** None is no failure. */
  APP_LOOKUP_OPTIONAL = 2
};

/** @name Accept tests, also offered to the node chooser */
///@{
/** An acetabular prosthesis (its output is updated before its type is read). */
bool appAcceptAcetabularProsthesis(qorVME *node);
/** A femoral prosthesis, which a prosthesis without type tag is. */
bool appAcceptFemoralProsthesis(qorVME *node);
/** Any volume. */
bool appAcceptVolume(qorVME *node);
///@}

/**
  Settles the node of one kind after `count` were found: with several, the listener is asked
  (VME_CHOOSE with the translated `title` and `accept`) and its answer becomes `node`. No
  answer in required mode shows "Inputs incorrects" and fails; in optional mode it leaves
  `node` empty. A chosen node is brought up to date.
*/
[[nodiscard]] qorResult appChooseNode(qorObserver *listener,
                                      int mode,
                                      qorVME *&node,
                                      int count,
                                      bool (*accept)(qorVME *),
                                      const char *title);

/**
  Walks the whole tree of `tree` and settles, in this order, the acetabular prosthesis, the
  femoral prosthesis and the volume, each by its mode (`appLookupMode`); the first kind that
  fails ends the look-up.
*/
[[nodiscard]] qorResult appSelectPlanningNodes(qorObserver *listener,
                                               qorVME *tree,
                                               int acetabularMode,
                                               qorVME *&acetabular,
                                               int femoralMode,
                                               qorVME *&femoral,
                                               int volumeMode,
                                               qorVME *&volume);

/** The volume alone. */
[[nodiscard]] qorResult appSelectVolume(qorObserver *listener,
                                        qorVME *tree,
                                        int volumeMode,
                                        qorVME *&volume);

/** What a report needs: a volume, and the prostheses when there are any. */
[[nodiscard]] qorResult appSelectReportNodes(qorObserver *listener,
                                             qorVME *tree,
                                             qorVME *&volume,
                                             qorVME *&acetabular,
                                             qorVME *&femoral);

/** What a planning's tree holds. */
struct appPlanningContents
{
  bool Volume = false;
  bool Acetabular = false;
  bool Femoral = false;
};

/**
  True when the node's tree is a project whose root has a side; then `contents` tells which
  kinds of planning nodes it holds (the planning operations' accept tests read it).
*/
bool appReadPlanning(qorVME *node, appPlanningContents &contents);

/** The group of that fixed name in the tree of `tree` (exact name); null when none. */
qorVMEGroup *appFindPlanningGroup(qorVME *tree, const char *name);

/** Every node of the subtree of `top` in pre-order; empty for null. */
std::vector<qorVME *> appTreeNodes(qorVME *top);

#endif

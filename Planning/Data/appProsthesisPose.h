#ifndef appProsthesisPose_h
#define appProsthesisPose_h

class appVMEProsthesis;
class qorVME;

/**
  The placement of a prosthesis node: the six pose values its panel edits, the initial
  placement, and the rotation reference, a small hidden sphere the node turns about.
*/
class appProsthesisPose
{
public:
  explicit appProsthesisPose(appVMEProsthesis *node);
  appProsthesisPose(const appProsthesisPose &) = delete;
  appProsthesisPose &operator=(const appProsthesisPose &) = delete;

  /**
    @name The six values (position, and rotation about x, y and z in degrees), reloaded from
    the node's absolute pose after every move; the panel's rows edit them in place
  */
  ///@{
  void Load();
  void SetEntries(const double position[3], const double orientation[3]);
  double *GetPosition() { return m_Position; }
  double *GetOrientation() { return m_Orientation; }
  ///@}

  /** See `appVMEProsthesis::PlaceInitialPose`. */
  void PlaceInitial(bool rightSide);
  /** See `appVMEProsthesis::ApplyPoseEntries`. */
  void ApplyEntries();

  /** The rotation reference ("ROT_REFSYS"); null when the node has none. */
  qorVME *GetRotationRefSys();
  /** Makes the rotation reference at the node's origin, unless linked. */
  void CreateRotationRefSys();
  /** Moves the rotation reference's origin to the point, keeping its orientation. */
  void SetRotationCenter(const double point[3]);

private:
  appVMEProsthesis *m_Node;
  double m_Position[3] = { 0, 0, 0 };
  double m_Orientation[3] = { 0, 0, 0 };
};

#endif

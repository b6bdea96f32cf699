#ifndef appPipeProsthesis_h
#define appPipeProsthesis_h

#include "qorPipe.h"

/**
  The pipe of a prosthesis node. It draws nothing itself (its components have pipes of their
  own); it turns the prosthesis's selection in a view into the highlight of all its
  components, which every component pipe in every view shows.
*/
class appPipeProsthesis : public qorPipe
{
  qorTypeMacro(appPipeProsthesis, qorPipe);

public:
  /** The base's binding, then the node is brought up to date. */
  void Create(qorSceneNode *sceneNode) override;
  /** Highlights every component of the prosthesis while it is selected. */
  void Select(bool select) override;

protected:
  appPipeProsthesis() = default;
};

#endif

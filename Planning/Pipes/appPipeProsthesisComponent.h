#ifndef appPipeProsthesisComponent_h
#define appPipeProsthesisComponent_h

#include "qorPipeSurface.h"

/**
  The pipe of a prosthesis component: its surface in the prosthesis colour, turning to the
  highlight colour while its component says so (the component tells all its pipes at once).
  A component shows no selection outline of its own: selecting it selects its prosthesis.
*/
class appPipeProsthesisComponent : public qorPipeSurface
{
  qorTypeMacro(appPipeProsthesisComponent, qorPipeSurface);

public:
  /** @name The surface colours, red, green and blue from 0 to 1 */
  ///@{
  static constexpr double NORMAL_COLOR[3] = { 87 / 255.0, 224 / 255.0, 198 / 255.0 };
  static constexpr double HIGHLIGHT_COLOR[3] = { 1.0, 128 / 255.0, 0.0 };
  ///@}

  /**
    The surface pipe's creation; then the pipe listens to its component and the surface is
    lit by diffuse light only, in the normal colour.
  */
  void Create(qorSceneNode *sceneNode) override;
  /** Never shows the selection outline, whatever is asked. */
  void Select(bool select) override;

protected:
  appPipeProsthesisComponent() = default;

  /** The component's highlight on or off; its other events as the surface pipe handles them. */
  void OnNodeEvent(int id) override;

private:
  void SetColor(const double color[3]);
};

#endif

/*
 * Tests the prosthesis pipe and its factory registration. One test builds a prosthesis with a
 * chain of two sphere components and a prosthesis pipe that adds no part to the node's assembly.
 * It also makes a pipe for each component, then checks that selecting the prosthesis pipe turns
 * every component pipe to the highlight colour and deselecting turns them back. The other test
 * checks that the visual pipe name each node reports creates an object of that type and has the
 * expected description in the pipe factory.
 */
#include "appPipeProsthesis.h"

#include "appPipeProsthesisComponent.h"
#include "appVMEProsthesis.h"
#include "appVMEProsthesisComponent.h"
#include "qorPipeFactoryVME.h"
#include "qorSmartPointer.h"
#include "qorGUITestHelpers.h"
#include "qorRXPipesTestScene.h"

#include <gtest/gtest.h>
#include <vtkActor.h>
#include <vtkProp3DCollection.h>
#include <vtkProperty.h>
#include <vtkSphereSource.h>

#include <vector>

TEST(appPipeProsthesis, SelectingTheProsthesisHighlightsEveryComponentInEveryPipe)
{
  qorTestFrame frame;
  qorRXPipesTestScene scene;
  // A prosthesis as a project brings it back: a chain of two components under it.
  appVMEProsthesis *prosthesis = appVMEProsthesis::New();
  scene.Add(prosthesis);
  std::vector<appVMEProsthesisComponent *> components;
  qorVME *parent = prosthesis;
  for (double radius : { 10.0, 4.0 })
  {
    vtkNew<vtkSphereSource> sphere;
    sphere->SetRadius(radius);
    sphere->Update();
    appVMEProsthesisComponent *component = appVMEProsthesisComponent::New();
    ASSERT_EQ(component->SetData(sphere->GetOutput(), 0), 0);
    ASSERT_EQ(parent->AddChild(component), 0);
    scene.Sg->VmeAdd(component);
    components.push_back(component);
    // Each component becomes the parent of the next, so the smaller sphere is a grandchild of the
    // prosthesis and must still take the highlight.
    parent = component;
  }
  vtkProp3DCollection *parts = scene.Sg->Vme2Node(prosthesis)->GetAssemblyFront()->GetParts();
  // The part count is taken before the pipe exists; an equal count afterwards shows it added no
  // prop.
  const int before = parts->GetNumberOfItems();
  auto *pipe = scene.MakePipe<appPipeProsthesis>(prosthesis);
  // It draws nothing of its own.
  EXPECT_EQ(parts->GetNumberOfItems(), before);
  std::vector<appPipeProsthesisComponent *> componentPipes;
  for (appVMEProsthesisComponent *component : components)
  {
    componentPipes.push_back(scene.MakePipe<appPipeProsthesisComponent>(component));
  }
  // GetColor fills three doubles; a vector lets EXPECT_EQ compare whole colours.
  auto colorOf = [](appPipeProsthesisComponent *componentPipe)
  {
    std::vector<double> color(3);
    componentPipe->GetActor()->GetProperty()->GetColor(color.data());
    return color;
  };
  const std::vector<double> normal(std::begin(appPipeProsthesisComponent::NORMAL_COLOR),
                                   std::end(appPipeProsthesisComponent::NORMAL_COLOR));
  const std::vector<double> highlighted(std::begin(appPipeProsthesisComponent::HIGHLIGHT_COLOR),
                                        std::end(appPipeProsthesisComponent::HIGHLIGHT_COLOR));

  pipe->Select(true);
  // Both components count, the grandchild included, so the count follows the chain.
  EXPECT_EQ(prosthesis->GetNumberOfComponents(), 2);
  for (appPipeProsthesisComponent *componentPipe : componentPipes)
  {
    EXPECT_EQ(colorOf(componentPipe), highlighted);
  }
  pipe->Select(false);
  for (appPipeProsthesisComponent *componentPipe : componentPipes)
  {
    EXPECT_EQ(colorOf(componentPipe), normal);
  }
}

TEST(appPipeProsthesis, TheFactoryMakesBothPipesByTheNamesTheNodesGive)
{
  const qorSmartPointer<qorVME> nodes[] = { appVMEProsthesis::New(),
                                            appVMEProsthesisComponent::New() };
  const char *descriptions[] = { "Pipe to visualize prosthesis",
                                 "Pipe to visualize prosthesis component" };
  for (int i = 0; i < 2; ++i)
  {
    const qorString name = nodes[i]->GetVisualPipe();
    // A null result means no factory knows the name; the object made is deleted once its type name
    // is checked.
    qorObject *made = qorObjectFactory::CreateInstance(name);
    ASSERT_NE(made, nullptr) << name.GetCStr();
    EXPECT_STREQ(made->GetTypeName(), name.GetCStr());
    made->Delete();
    EXPECT_STREQ(qorPipeFactoryVME::GetInstance()->GetClassDescription(name), descriptions[i]);
  }
}

#pragma once
// The engine's types by name only, for a header that holds pointers or references to them: it then needs
// none of their headers, and a change to one of them rebuilds only the files that use it.

namespace dn {

// The core.
class World;
class WorldSystem;
class GameObject;
class Component;
class Transform;
class ContentLoader;
class ComponentRegistry;
class TimerQueue;
class KeyValueStore;
class Random;
class TextMesh;
class MeshRenderer;
class MeshFilter;
struct Handle;
struct TemplateRef;
template <class T>
class Ref;
using ObjectRef = Ref<GameObject>;

// The interface.
class Button;
class Text;
class Image;
class RectTransform;
class FloatingJoystick;

// Cameras, physics and media.
class Camera;
class VirtualCamera;
class CameraNoise;
class BoxCollider;
class MeshCollider;
class Rigidbody;
class AudioSource;
class ParticleEmitter;

}  // namespace dn

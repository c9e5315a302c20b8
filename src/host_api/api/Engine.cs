// Engine objects handed to hot-fix code: scene nodes and components (handles into the host's table),
// UI event data, the small value types of callback shapes, and the engine logger.
using System;
using System.Runtime.CompilerServices;

namespace Quorvel
{
    public sealed class SceneNode : HostObject
    {
        internal SceneNode(long handle) : base(handle) { }

        // Null once the node was destroyed.
        public string name { get { return NodeName(handle); } }
        public bool activeSelf { get { return NodeActive(handle); } }
        public void SetActive(bool active) { NodeSetActive(handle, active); }
        public bool destroyed { get { return NodeDestroyed(handle); } }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern string NodeName(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool NodeActive(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void NodeSetActive(long handle, bool active);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool NodeDestroyed(long handle);
    }

    public sealed class Component : HostObject
    {
        internal Component(long handle) : base(handle) { }

        public SceneNode node { get { return ComponentNode(handle); } }
        // The component's class name as the host knows it ("BaseBehaviour").
        public string typeName { get { return ComponentType(handle); } }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern SceneNode ComponentNode(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string ComponentType(long handle);
    }

    // Codes of the engine's UI event kinds (UiEventKind on the host).
    public static class UiEventKind
    {
        public const int PointerEnter = 0, PointerExit = 1, PointerDown = 2, PointerUp = 3, PointerClick = 4,
            Drag = 5, Drop = 6, Scroll = 7, Select = 8, Deselect = 9, BeginDrag = 10, EndDrag = 11,
            Submit = 12, Cancel = 13;
    }

    public sealed class UiEventData
    {
        public readonly int kind;
        public readonly float x;
        public readonly float y;
        public readonly int pointerId;
        internal UiEventData(int kind, float x, float y, int pointerId)
        {
            this.kind = kind; this.x = x; this.y = y; this.pointerId = pointerId;
        }
    }

    public struct Color { public float r, g, b, a; }
    public struct Color32 { public byte r, g, b, a; }
    public struct Vector2 { public float x, y; }
    public struct Vector3 { public float x, y, z; }

    // The engine logger; hot-fix calls are redirected into the log pipeline with the script stack.
    public static class Debug
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Log(object message);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void LogWarning(object message);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void LogError(object message);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void LogException(Exception exception);
    }

    public static class LogUtils
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Log(object message);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void LogWarning(object message);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void LogError(object message);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void LogException(object e);
    }
}

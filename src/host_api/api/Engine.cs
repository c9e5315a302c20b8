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

    /// <summary>The engine's UI event kinds, with the codes of <see cref="UiEventKind"/>.</summary>
    public enum UiEventType
    {
        /// <summary>The pointer entered the node.</summary>
        PointerEnter = 0,
        /// <summary>The pointer left the node.</summary>
        PointerExit = 1,
        /// <summary>Pressed on the node.</summary>
        PointerDown = 2,
        /// <summary>Released after a press on the node.</summary>
        PointerUp = 3,
        /// <summary>Pressed and released on the node.</summary>
        PointerClick = 4,
        /// <summary>Each move of a drag that began on the node.</summary>
        Drag = 5,
        /// <summary>A drag ended over the node.</summary>
        Drop = 6,
        /// <summary>The wheel turned over the node.</summary>
        Scroll = 7,
        /// <summary>The node became the selected one.</summary>
        Select = 8,
        /// <summary>The node stopped being the selected one.</summary>
        Deselect = 9,
        /// <summary>A drag began on the node.</summary>
        BeginDrag = 10,
        /// <summary>A drag that began on the node ended.</summary>
        EndDrag = 11,
        /// <summary>The submit key on the selected node.</summary>
        Submit = 12,
        /// <summary>The cancel key on the selected node.</summary>
        Cancel = 13,
    }

    public sealed class UiEventData
    {
        /// <summary>The <see cref="kind"/> as a <see cref="UiEventType"/>.</summary>
        public UiEventType type { get { return (UiEventType)kind; } }
        public readonly int kind;
        public readonly float x;
        public readonly float y;
        public readonly int pointerId;
        internal UiEventData(int kind, float x, float y, int pointerId)
        {
            this.kind = kind; this.x = x; this.y = y; this.pointerId = pointerId;
        }
    }

    /// <summary>A colour of four channels from 0 to 1.</summary>
    public struct Color
    {
        /// <summary>Red, 0 to 1.</summary>
        public float r;
        /// <summary>Green, 0 to 1.</summary>
        public float g;
        /// <summary>Blue, 0 to 1.</summary>
        public float b;
        /// <summary>Alpha, 0 (clear) to 1 (opaque).</summary>
        public float a;
        /// <summary>A colour of these channels, each 0 to 1.</summary>
        public Color(float r, float g, float b, float a) { this.r = r; this.g = g; this.b = b; this.a = a; }
        /// <summary>
        /// A colour from hex digits: "#2F6B4F" or "2F6B4FFF" (RRGGBB, alpha opaque, or RRGGBBAA). Text that is
        /// not a colour gives what <see cref="Tools.HexToColor"/> gives for it.
        /// </summary>
        public static Color FromHex(string hex) { return Tools.HexToColor(hex); }
        /// <summary>A byte colour as channels from 0 to 1, so <see cref="Tools.HexToColor"/>'s result goes where a Color does.</summary>
        public static implicit operator Color(Color32 c) { return new Color(c.r / 255f, c.g / 255f, c.b / 255f, c.a / 255f); }
    }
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

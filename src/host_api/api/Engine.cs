// Engine objects handed to hot-fix code: scene nodes and components (handles into the host's table),
// UI event data, the small value types of callback shapes, and the engine logger.
using System;
using System.Runtime.CompilerServices;

namespace Quorvel
{
    /// <summary>A node of the engine's scene, as hot-fix code holds it; one wrapper per node while it lives.</summary>
    public sealed class SceneNode : HostObject
    {
        internal SceneNode(long handle) : base(handle) { }

        /// <summary>The node's name; null once the node was destroyed.</summary>
        public string name { get { return NodeName(handle); } }
        /// <summary>Whether the node itself is active (its parents may still hide it).</summary>
        public bool activeSelf { get { return NodeActive(handle); } }
        /// <summary>Activates or deactivates the node and so everything under it; a destroyed node does nothing.</summary>
        public void SetActive(bool active) { NodeSetActive(handle, active); }
        /// <summary>True once the engine destroyed the node (or the wrapper was disposed).</summary>
        public bool destroyed { get { return NodeDestroyed(handle); } }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern string NodeName(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool NodeActive(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void NodeSetActive(long handle, bool active);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool NodeDestroyed(long handle);
    }

    /// <summary>A component of a scene node, as hot-fix code holds it.</summary>
    public sealed class Component : HostObject
    {
        internal Component(long handle) : base(handle) { }

        /// <summary>The node the component is on; null once it was destroyed.</summary>
        public SceneNode node { get { return ComponentNode(handle); } }
        /// <summary>The component's class name as the host knows it ("BaseBehaviour").</summary>
        public string typeName { get { return ComponentType(handle); } }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern SceneNode ComponentNode(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string ComponentType(long handle);
    }

    /// <summary>Codes of the engine's UI event kinds, as <c>HotFixAbsClass.ListenerEvent</c> takes them; <see cref="UiEventType"/> names the same codes.</summary>
    public static class UiEventKind
    {
        /// <summary>The pointer entered the node.</summary>
        public const int PointerEnter = 0;
        /// <summary>The pointer left the node.</summary>
        public const int PointerExit = 1;
        /// <summary>Pressed on the node.</summary>
        public const int PointerDown = 2;
        /// <summary>Released after a press on the node.</summary>
        public const int PointerUp = 3;
        /// <summary>Pressed and released on the node.</summary>
        public const int PointerClick = 4;
        /// <summary>Each move of a drag that began on the node.</summary>
        public const int Drag = 5;
        /// <summary>A drag ended over the node.</summary>
        public const int Drop = 6;
        /// <summary>The wheel turned over the node.</summary>
        public const int Scroll = 7;
        /// <summary>The node became the selected one.</summary>
        public const int Select = 8;
        /// <summary>The node stopped being the selected one.</summary>
        public const int Deselect = 9;
        /// <summary>A drag began on the node.</summary>
        public const int BeginDrag = 10;
        /// <summary>A drag that began on the node ended.</summary>
        public const int EndDrag = 11;
        /// <summary>The submit key on the selected node.</summary>
        public const int Submit = 12;
        /// <summary>The cancel key on the selected node.</summary>
        public const int Cancel = 13;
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

    /// <summary>One UI event as a listener of <c>HotFixAbsClass.ListenerEvent</c> gets it.</summary>
    public sealed class UiEventData
    {
        /// <summary>The <see cref="kind"/> as a <see cref="UiEventType"/>.</summary>
        public UiEventType type { get { return (UiEventType)kind; } }
        /// <summary>The event's <see cref="UiEventKind"/> code.</summary>
        public readonly int kind;
        /// <summary>The pointer's x in screen pixels from the left.</summary>
        public readonly float x;
        /// <summary>The pointer's y in screen pixels from the bottom.</summary>
        public readonly float y;
        /// <summary>Which pointer: -1 the mouse's primary button, 0 and up a finger.</summary>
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
        /// not a colour throws an ArgumentException.
        /// </summary>
        public static Color FromHex(string hex) { return Tools.HexToColor(hex); }
        /// <summary>A byte colour as channels from 0 to 1, so <see cref="Tools.HexToColor"/>'s result goes where a Color does.</summary>
        public static implicit operator Color(Color32 c) { return new Color(c.r / 255f, c.g / 255f, c.b / 255f, c.a / 255f); }
    }
    /// <summary>A colour of four channels from 0 to 255 (what <see cref="Tools.HexToColor"/> gives); converts to <see cref="Color"/> by itself.</summary>
    public struct Color32
    {
        /// <summary>Red, 0 to 255.</summary>
        public byte r;
        /// <summary>Green, 0 to 255.</summary>
        public byte g;
        /// <summary>Blue, 0 to 255.</summary>
        public byte b;
        /// <summary>Alpha, 0 (clear) to 255 (opaque).</summary>
        public byte a;
    }
    /// <summary>A point or a size in two dimensions.</summary>
    public struct Vector2
    {
        /// <summary>The horizontal coordinate.</summary>
        public float x;
        /// <summary>The vertical coordinate.</summary>
        public float y;
    }
    /// <summary>A position in three dimensions (UI nodes use x and y, in canvas units).</summary>
    public struct Vector3
    {
        /// <summary>The horizontal coordinate.</summary>
        public float x;
        /// <summary>The vertical coordinate (up).</summary>
        public float y;
        /// <summary>The depth coordinate.</summary>
        public float z;
    }

    /// <summary>The engine logger. Hot-fix calls go into the log pipeline with the script stack: information and warnings only in development builds, errors and exceptions always.</summary>
    public static class Debug
    {
        /// <summary>An information line; dropped in release builds. A null message fails with a null-reference exception.</summary>
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Log(object message);
        /// <summary>A warning line; dropped in release builds.</summary>
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void LogWarning(object message);
        /// <summary>An error line, in every build.</summary>
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void LogError(object message);
        /// <summary>An exception line with the exception's own stack, in every build; a development window also shows it as a banner.</summary>
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void LogException(Exception exception);
    }

    /// <summary>The shell's log facade for hot-fix code: the same pipeline as <see cref="Debug"/> (terminal, log files, the on-screen console), each line with its script stack.</summary>
    public static class LogUtils
    {
        /// <summary>An information line; dropped in release builds (and, for host code, while the log switch is off). A null message fails with a null-reference exception.</summary>
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Log(object message);
        /// <summary>A warning line; dropped in release builds.</summary>
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void LogWarning(object message);
        /// <summary>An error line, in every build.</summary>
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void LogError(object message);
        /// <summary>An exception line (the text form of <paramref name="e"/>, for an exception with its stack), in every build; a development window also shows it as a banner.</summary>
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void LogException(object e);
    }
}

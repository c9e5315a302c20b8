// Scene UI built from hot-fix code: a canvas laid out for a 1280 x 720 landscape screen, nodes
// placed by anchors, and the engine's labels, images and buttons on them. Clicks arrive through
// HotFixAbsClass.ListenerEvent(node, UiEventKind.PointerClick, ...).
//
//   SceneNode canvas = LessonUi.CreateCanvas("Lesson");
//   SceneNode title = LessonUi.CreateNode("Title", canvas);
//   LessonUi.SetRect(title, 0.5f, 1f, 0.5f, 1f, 0, -60, 1000, 80);
//   LessonUi.SetLabel(title, "江南园林", 44, 0x303348FF, LessonUi.MiddleCenter);
using System.Runtime.CompilerServices;

namespace Quorvel
{
    public static class LessonUi
    {
        // Text alignments (TextAlignment on the host).
        public const int UpperLeft = 0, UpperCenter = 1, UpperRight = 2, MiddleLeft = 3, MiddleCenter = 4,
            MiddleRight = 5, LowerLeft = 6, LowerCenter = 7, LowerRight = 8;

        public static SceneNode CreateCanvas(string name) { return CreateCanvasNative(name); }
        // A node with a rectangle, under `parent` (null: at the scene root).
        public static SceneNode CreateNode(string name, SceneNode parent)
        {
            return CreateNodeNative(name, parent == null ? 0 : parent.handle);
        }
        // Anchors as fractions of the parent (y up), the position of the centre from them and the size,
        // in canvas units.
        public static void SetRect(SceneNode node, float anchorMinX, float anchorMinY, float anchorMaxX, float anchorMaxY,
                                   float x, float y, float width, float height)
        {
            SetRectNative(Handle(node), anchorMinX, anchorMinY, anchorMaxX, anchorMaxY, x, y, width, height);
        }
        // Sets (adding it the first time) the node's text label; colour as 0xRRGGBBAA. Rich-text tags
        // "color" and "size" apply.
        public static void SetLabel(SceneNode node, string text, int fontSize, uint rgba, int alignment)
        {
            SetLabelNative(Handle(node), text, fontSize, rgba, alignment);
        }
        // Sets (adding it the first time) the node's image: a sprite of the content (a picture file
        // without its ".png"), or a plain colour for an empty name.
        public static void SetImage(SceneNode node, string sprite, uint rgba) { SetImageNative(Handle(node), sprite, rgba); }
        // Makes the node a button (its image shows the pressed and hovered states).
        public static void AddButton(SceneNode node) { AddButtonNative(Handle(node)); }

        static long Handle(SceneNode node) { return node == null ? 0 : node.handle; }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern SceneNode CreateCanvasNative(string name);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern SceneNode CreateNodeNative(string name, long parent);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void SetRectNative(long node, float anchorMinX, float anchorMinY, float anchorMaxX, float anchorMaxY,
                                         float x, float y, float width, float height);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void SetLabelNative(long node, string text, int fontSize, uint rgba, int alignment);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetImageNative(long node, string sprite, uint rgba);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void AddButtonNative(long node);
    }
}

// Host objects made and dropped by hot-fix code, for the handle release tests.
using System;
using System.Collections.Generic;
using Quorvel;

namespace SharedLibary
{
    public static class Handles
    {
        static readonly List<HostObject> kept = new List<HostObject>();

        public static void Forms(int n, bool keep)
        {
            for (int i = 0; i < n; i++)
            {
                var form = new HttpForm();
                form.AddField("k", "v");
                if (keep) kept.Add(form);
            }
        }
        public static void DisposeKept()
        {
            foreach (HostObject o in kept) o.Dispose();
            kept.Clear();
        }
        public static void Drop() { kept.Clear(); }
        public static void Collect()
        {
            GC.Collect();
            GC.WaitForPendingFinalizers();
        }
        // UI nodes with a label each, destroyed at once; their wrappers kept when asked.
        public static void Nodes(int n, bool keep)
        {
            for (int i = 0; i < n; i++)
            {
                SceneNode node = UI.CreateNode("N" + i, null);
                TextLabel.Add(node).text = "x";
                if (keep) kept.Add(node);
                UI.Destroy(node);
            }
        }
        public static string Disposed()
        {
            var form = new HttpForm();
            form.Dispose();
            SceneNode node = UI.CreateNode("Disposed", null);
            node.Dispose();
            try { form.AddField("k", "v"); return "no error"; }
            catch (NullReferenceException) { return "null:" + node.destroyed; }
        }
    }
}

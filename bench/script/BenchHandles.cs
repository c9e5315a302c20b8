// Hot-fix code of the handle soak benchmark: requests, timers and UI nodes made and dropped in
// batches, the way screens and lessons make them.
using System;
using Quorvel;

namespace SharedLibary
{
    public class ClientApp : HotFixAbsClass
    {
        public override void Instantiate(HotFixedObject obj) { }
    }

    public static class Soak
    {
        static int done;
        public static int Done() { return done; }

        public static void Requests(string url, int n)
        {
            for (int i = 0; i < n; i++)
            {
                HttpRequest request = NetWorkManager.CreateMessage(HttpMethod.Get, url, text => done++, (string failure) => done++);
                request.Send();
            }
        }
        public static void Timers(int n)
        {
            for (int i = 0; i < n; i++) TimerManager.RegisterMsec(1, line => { if (line.IsEnd()) done++; });
        }
        public static void Nodes(int n)
        {
            for (int i = 0; i < n; i++)
            {
                SceneNode node = UI.CreateNode("Row" + i, null);
                TextLabel.Add(node).text = "第" + i + "行";
                UIButtonExtension.Add(node).onClick.AddListener(() => done++);
                UI.Destroy(node);
            }
            done += n;
        }
        public static void Collect()
        {
            GC.Collect();
            GC.WaitForPendingFinalizers();
        }
    }
}

// Hot-fix side of bench_hotfix: a behaviour that overrides only Update, a loop that makes the same
// calls inside the runtime, and the application class the loader expects.
using Quorvel;

namespace SharedLibary
{
    public class Ticker : HotFixAbsClass
    {
        public int ticks;
        public override void Instantiate(HotFixedObject obj) { }
        public override void Update() { ticks++; }
    }

    public static class Loop
    {
        static HotFixAbsClass[] behaviours = new HotFixAbsClass[0];
        public static void Make(int count)
        {
            behaviours = new HotFixAbsClass[count];
            for (int i = 0; i < count; i++) behaviours[i] = new Ticker();
        }
        public static int Run()
        {
            HotFixAbsClass[] all = behaviours;
            for (int i = 0; i < all.Length; i++) all[i].Update();
            return all.Length;
        }
    }

    public class ClientApp : HotFixAbsClass
    {
        public override void Instantiate(HotFixedObject obj) { }
    }
}

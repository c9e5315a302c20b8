// Hot-fix side of bench_hotfix: two behaviours that override only Update, a loop that makes the same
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

    public class Tocker : HotFixAbsClass
    {
        public int tocks;
        public override void Instantiate(HotFixedObject obj) { }
        public override void Update() { tocks += 2; }
    }

    public static class Loop
    {
        static HotFixAbsClass[] behaviours = new HotFixAbsClass[0];
        public static void Make(int count)
        {
            behaviours = new HotFixAbsClass[count];
            for (int i = 0; i < count; i++) behaviours[i] = new Ticker();
        }
        // Two classes alternating, as in a scene that mixes two behaviours.
        public static void MakeAlternating(int count)
        {
            behaviours = new HotFixAbsClass[count];
            for (int i = 0; i < count; i++) behaviours[i] = i % 2 == 0 ? (HotFixAbsClass)new Ticker() : new Tocker();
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

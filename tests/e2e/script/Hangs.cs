// A hot-fix application that never returns from Awake.
using Quorvel;
namespace SharedLibary
{
    public class ClientApp : HotFixAbsClass
    {
        public override void Instantiate(HotFixedObject obj) { }
        public override void Awake() { while (true) System.Threading.Thread.Sleep(50); }
    }
}

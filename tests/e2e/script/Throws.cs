// A hot-fix application whose Awake throws at every start.
using Quorvel;
namespace SharedLibary
{
    public class ClientApp : HotFixAbsClass
    {
        public override void Instantiate(HotFixedObject obj) { }
        public override void Awake() { throw new System.InvalidOperationException("broken lesson"); }
    }
}

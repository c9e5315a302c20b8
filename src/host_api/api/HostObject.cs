// The base of every wrapper of a host object. The host keeps its side of a wrapper (the object and
// its handle) until the wrapper is disposed or collected; disposing releases it at once, and a
// disposed wrapper reads as destroyed. Wrappers of scene nodes and components need no disposing:
// their host side goes when the engine object is destroyed.
using System;
using System.Runtime.CompilerServices;

namespace Quorvel
{
    /// <summary>The base of every wrapper of a host object. The host keeps its side (the object and its handle) until the wrapper is disposed or collected; a disposed wrapper reads as destroyed. Wrappers of scene nodes and components need no disposing: their host side goes with the engine object.</summary>
    public abstract class HostObject : IDisposable
    {
        internal long handle;
        /// <summary>A wrapper of the host object with that handle (from the host's handle table; 0: none).</summary>
        protected HostObject(long handle) { this.handle = handle; }

        /// <summary>Releases the host's side at once; the wrapper is unusable afterwards. Calling it twice does nothing. Main thread.</summary>
        public void Dispose()
        {
            long held = handle;
            handle = 0;
            if (held != 0) ReleaseHandle(held, true);
            GC.SuppressFinalize(this);
        }

        /// <summary>Runs on the collector's finalizer thread: the host only queues the release there.</summary>
        ~HostObject()
        {
            if (handle != 0) ReleaseHandle(handle, false);
        }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ReleaseHandle(long handle, bool disposed);
    }
}

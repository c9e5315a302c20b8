// The object-store upload client that hot-fix code calls.
using System;
using System.Runtime.CompilerServices;

namespace QiNiuTools
{
    public static class QiNiuUpLoad
    {
        // Puts fileBinaryData into the bucket `scope` under the key fileName, with a token signed
        // here and valid for an hour. Returns at once; callBack gets the store's reply, failedAction
        // any failure of the upload itself (a failed zone query calls neither).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UpLoad(string accessKey, string secretKey, string fileName, string scope,
                                         byte[] fileBinaryData, Action<string> callBack, Action failedAction);
    }
}
